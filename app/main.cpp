// Vodadu: reads the command line, starts the window (with the file named there, if any) and
// runs its events until the program ends.
#include "window/filecommands.h"
#include "window/mainwindow.h"
#include "window/qt/application.h"
#include "window/toolkit.h"

#include <csignal>

int main(int argc, char* argv[]) {
    // Past a file-size limit a write must fail, so that the run reports it, instead of the
    // signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const toolkit::qt::Application application(argc, argv);
    frmmain window;
    window.show();
    if (!application.startfile().empty())
        open_start_file(window, application.startfile());
    return toolkit::runevents();
}
