// Vodadu: starts the window and runs its events until the program ends.
#include "window/mainwindow.h"
#include "window/toolkit.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    toolkit::registertahoma();
    frmmain window;
    window.show();
    return application.exec();
}
