// Vodadu for Windows: starts the window and runs its events until the program ends.
#include "window/neutral/mainwindow.h"
#include "window/neutral/toolkit.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    frmmain window;
    window.show();
    return toolkit::runevents();
}
