// Starting the Qt backend: the command line (vodadu [FILE], --help, --version), then the
// application object.
#pragma once

#include <memory>
#include <string>

class QApplication;

namespace toolkit::qt {

// The running application: the window and its events need one while they live.
class Application {
public:
    // Takes main's arguments. Reads the command line before any application object exists,
    // so that --help and --version also work where there is no display: they print their
    // text and end the program with status 0; an unknown option or more than one FILE prints
    // the fault and ends it with status 1. Then makes the application object and registers
    // the Tahoma faces that Wine ships where the system has no Tahoma.
    Application(int& argc, char** argv);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // The FILE argument (UTF-8), or an empty text for none.
    const std::string& startfile() const { return startfile_; }

private:
    std::string startfile_;
    std::unique_ptr<QApplication> application_;
};

} // namespace toolkit::qt
