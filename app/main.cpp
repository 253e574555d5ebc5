// Vodadu: does what the command line asks: a text, a split without a window, or the window
// (with the file named there, if any), whose events it runs until the program ends.
#include "app/start.h"
#include "window/filecommands.h"
#include "window/qt/application.h"

#include <csignal>

namespace {

// Takes the program's name and the request; opens the window with Qt's own options and
// runs it.
int open_window(char* program, const window_request& request) {
    std::vector<char*> qt_arguments{program};
    for (const std::string& argument : request.toolkit_arguments)
        qt_arguments.push_back(const_cast<char*>(argument.c_str()));
    qt_arguments.push_back(nullptr);
    int count = int(qt_arguments.size()) - 1;
    const toolkit::qt::Application application(count, qt_arguments.data());
    return run_main_window(request.start_file);
}

} // namespace

int main(int argc, char* argv[]) {
    // Past a file-size limit a write must fail, so that the run reports it, instead of the
    // signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    return run_command_line(
        std::vector<std::string>(argv + 1, argv + argc),
        [&](const window_request& request) { return open_window(argv[0], request); });
}
