// Vodadu: reads the command line, starts the window (with the file named there, if any) and
// runs its events until the program ends.
#include "window/filecommands.h"
#include "window/mainwindow.h"
#include "window/toolkit.h"
#include "window/toolkitcommandline.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[]) {
    // Past a file-size limit a write must fail, so that the run reports it, instead of the
    // signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const QString startfile = toolkit::read_command_line(argc, argv);
    QApplication application(argc, argv);
    toolkit::registertahoma();
    frmmain window;
    toolkit::show_window_active(&window);
    if (!startfile.isEmpty())
        open_start_file(window, startfile);
    return application.exec();
}
