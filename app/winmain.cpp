// Vodadu for Windows: does what the command line asks: a text, a split without a window, or
// the window (with the file named there, if any), whose events it runs until the program
// ends.
#include "app/start.h"
#include "window/filecommands.h"
#include "window/win32/native.h"

#include <shellapi.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Takes the command line; gives its arguments after the program's name, in UTF-8.
std::vector<std::string> command_line_arguments(PWSTR command_line) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(command_line, &count);
    std::vector<std::string> found;
    // CommandLineToArgvW of the arguments alone would take the first for the program.
    for (int i = 1; arguments && i < count; ++i)
        found.push_back(toolkit::win32::narrow(arguments[i]));
    ::LocalFree(arguments);
    return found;
}

// Takes the request; opens the window and runs it. Qt's options of the Linux program have
// no effect here.
int open_window(const window_request& request) {
    return run_main_window(request.start_file);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // "Open with" and a file dropped on vodadu.exe pass the file as the one argument.
    return run_command_line(command_line_arguments(::GetCommandLineW()), open_window);
}
