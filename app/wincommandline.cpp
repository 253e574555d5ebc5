// Reading vodadu.exe's command line and showing what it asks for.
#include "app/wincommandline.h"

#include "window/commandlinetexts.h"
#include "window/win32/native.h"

#include <cstdlib>
#include <windows.h>

namespace {

// Reads the arguments in one pass and gives back at most one file name. Help, version and faults
// never return to the caller: they go through one function that shows the text and exits the
// process. Showing tries a console first, then a plain write to the handle, then a message box.
std::string helptext() {
    return std::string("Usage: vodadu [options] [FILE]\n") + command_line_texts::description +
           "\n\nOptions:\n"
           "  -h, --help     Displays help on commandline options.\n"
           "  -v, --version  Displays version information.\n\nArguments:\n"
           "  FILE           " +
           command_line_texts::file_argument + "\n";
}

// Takes a text and whether it reports a fault; writes it where the program's output goes,
// or shows it in a message box where there is no such place, as when Explorer started the
// program.
void show(const std::string& text, bool fault) {
    const DWORD which = fault ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE output = ::GetStdHandle(which);
    // A handle already given, such as a redirected file, is kept; after attaching, the handle must
    // be fetched again.
    if ((!output || output == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
        output = ::GetStdHandle(which);
    DWORD written = 0;
    if (output && output != INVALID_HANDLE_VALUE) {
        const std::wstring wide = toolkit::win32::widen(text);
        DWORD mode = 0;
        // GetConsoleMode fails for a file or pipe, which then gets the UTF-8 bytes below instead
        // of UTF-16.
        if (::GetConsoleMode(output, &mode) &&
            ::WriteConsoleW(output, wide.data(), DWORD(wide.size()), &written, nullptr))
            return;
        if (::WriteFile(output, text.data(), DWORD(text.size()), &written, nullptr))
            return;
    }
    ::MessageBoxW(nullptr, toolkit::win32::widen(text).c_str(), L"Vodadu",
                  fault ? MB_ICONERROR : MB_ICONINFORMATION);
}

// Any status but 0 counts as a fault, which picks standard error and the error icon.
[[noreturn]] void endwith(const std::string& text, int status) {
    show(text, status != 0);
    std::exit(status);
}

} // namespace

// Options act as they are met, so "a b --help" shows the help with status 0 before the files are
// counted. A lone "-" is taken as a file, and so is "-x" after "--".
std::string read_command_line(const std::vector<std::string>& arguments) {
    std::vector<std::string> files;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--")
            options = false;
        else if (options && (argument == "--help" || argument == "-h" || argument == "-?"))
            endwith(helptext(), 0);
        else if (options && (argument == "--version" || argument == "-v"))
            endwith("vodadu " VODADU_VERSION "\n", 0);
        else if (options && argument.size() > 1 && argument[0] == '-')
            endwith("Unknown option '" + argument.substr(argument.find_first_not_of('-')) +
                        "'.\n\n" + helptext(),
                    1);
        else
            files.push_back(argument);
    }
    if (files.size() > 1)
        endwith("vodadu: more than one FILE given\n" + helptext(), 1);
    return files.empty() ? std::string() : files.front();
}
