// Starting the Qt backend: the application object, with Qt's own options.
#pragma once

#include <memory>

class QApplication;

namespace toolkit::qt {

// The running application: the window and its events need one while they live.
class Application {
public:
    // Takes the program's name followed by Qt's own options (-platform NAME, ...), which
    // must outlive the object. Makes the application object and registers the Tahoma faces
    // that Wine ships where the system has no Tahoma. Where no display can be opened (none
    // named, or Qt cannot reach it) it prints so after "vodadu: " and ends the program with
    // status 1.
    Application(int& argc, char** argv);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

private:
    std::unique_ptr<QApplication> application_;
};

} // namespace toolkit::qt
