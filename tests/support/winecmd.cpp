#include "support/winecmd.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// Takes a batch file name; writes, in a folder of its own, a one-line batch file that starts
// it by its quoted name, and gives that launcher's path. cmd /c cannot take such names
// itself: it splits the command word at ",", ";" and "=", even after "^".
std::filesystem::path writelauncher(std::string_view batchname) {
    std::string folder = (std::filesystem::temp_directory_path() / "vodadu-launch-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("cannot make a folder for the launcher of '" +
                                 std::string(batchname) + "'");
    std::string line = "@\"";
    for (const char c : batchname)
        line += c == '%' ? std::string("%%") : std::string(1, c);
    const std::filesystem::path launcher = std::filesystem::path(folder) / "launch.bat";
    std::ofstream(launcher, std::ios::binary) << line << "\"\r\n";
    return launcher;
}

// Takes a path of this system; gives it as Wine names it (drive Z: is the root).
std::string winepath(const std::filesystem::path& path) {
    std::string name = "Z:" + path.string();
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

} // namespace

BatchRun runbatch(const std::filesystem::path& folder, std::string_view batchname) {
    const std::filesystem::path launcher = writelauncher(batchname);
    const std::string command = "cd " + shellword(folder.string()) +
                                " && WINEDEBUG=-all WINEPREFIX=" + shellword(VODADU_WINEPREFIX) +
                                " wine cmd /c " + shellword(winepath(launcher)) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot start wine for '" + std::string(batchname) + "'");
    BatchRun run;
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    std::filesystem::remove_all(launcher.parent_path());
    if (status == -1 || !WIFEXITED(status))
        throw std::runtime_error("wine did not end normally for '" + std::string(batchname) + "'");
    run.exitcode = WEXITSTATUS(status);
    return run;
}
