#pragma once

#include <string>
#include <string_view>

// What a command of the POSIX shell gave back.
struct ShellRun {
    int exitcode = -1;  // exit status, or -1 when the command did not end normally
    int signal = 0;     // the signal that ended it, 0 when it ended normally
    std::string output; // standard output (and standard error where the command sends it)
};

// Takes a text; gives it as one word of the POSIX shell.
std::string shellword(std::string_view text);

// Takes a command line of the POSIX shell; runs it and gives its standard output and how it
// ended. Throws std::runtime_error naming the command when it cannot be started.
ShellRun runshell(const std::string& command);
