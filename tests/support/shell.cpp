#include "support/shell.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

std::string shellword(std::string_view text) {
    std::string word = "'";
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

ShellRun runshell(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot start '" + command + "'");
    ShellRun run;
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    if (status == -1)
        throw std::runtime_error("cannot wait for '" + command + "'");
    if (WIFEXITED(status))
        run.exitcode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}
