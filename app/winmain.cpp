// Vodadu for Windows: starts the window (with the file named on the command line, if any)
// and runs its events until the program ends.
#include "window/filecommands.h"
#include "window/mainwindow.h"
#include "window/toolkit.h"
#include "window/win32/native.h"

#include <shellapi.h>
#include <windows.h>

namespace {

// Takes the command line; gives its one argument (UTF-8), as "Open with" and a file dropped
// on vodadu.exe pass it, or an empty text for none or several.
std::string start_file_argument(PWSTR commandline) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(commandline, &count);
    // CommandLineToArgvW of the arguments alone would take the first for the program.
    std::string file;
    if (arguments && count == 2)
        file = toolkit::win32::narrow(arguments[1]);
    ::LocalFree(arguments);
    return file;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::string startfile = start_file_argument(::GetCommandLineW());
    frmmain window;
    window.show();
    if (!startfile.empty())
        open_start_file(window, startfile);
    return toolkit::runevents();
}
