// Vodadu: starts the window and runs its events until the program ends.
#include "window/mainwindow.h"
#include "window/toolkit.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[]) {
    // Past a file-size limit a write must fail, so that the run reports it, instead of the
    // signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    toolkit::registertahoma();
    frmmain window;
    window.show();
    return application.exec();
}
