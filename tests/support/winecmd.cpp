#include "support/winecmd.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

namespace {

// Takes a text; gives it as one word of the POSIX shell.
std::string shellword(std::string_view text) {
    std::string word = "'";
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Takes a file name; gives it as cmd /c reads it, with the interpreter's own special
// characters escaped by "^".
std::string cmdword(std::string_view name) {
    std::string word;
    for (const char c : name) {
        if (std::string_view("&|<>()^").find(c) != std::string_view::npos)
            word += '^';
        word += c;
    }
    return word;
}

} // namespace

BatchRun runbatch(const std::filesystem::path& folder, std::string_view batchname) {
    const std::string command = "cd " + shellword(folder.string()) +
                                " && WINEDEBUG=-all WINEPREFIX=" + shellword(VODADU_WINEPREFIX) +
                                " wine cmd /c " + shellword(cmdword(batchname)) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot start wine for '" + std::string(batchname) + "'");
    BatchRun run;
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    if (status == -1 || !WIFEXITED(status))
        throw std::runtime_error("wine did not end normally for '" + std::string(batchname) + "'");
    run.exitcode = WEXITSTATUS(status);
    return run;
}
