#include "support/winecmd.h"

#include "support/shell.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// Takes a text; gives it with each "%" doubled, as a batch file must write a literal "%".
std::string doublepercent(std::string_view text) {
    std::string doubled;
    for (const char c : text)
        doubled += c == '%' ? std::string("%%") : std::string(1, c);
    return doubled;
}

// Takes a path of this system; gives it as Wine names it (drive Z: is the root).
std::string winepath(const std::filesystem::path& path) {
    std::string name = "Z:" + path.string();
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

// Takes a path and a line; writes the line as a batch file of its own.
void writebatchline(const std::filesystem::path& path, const std::string& line) {
    std::ofstream(path, std::ios::binary) << line << "\r\n";
}

// Takes what the launchers are for; makes a fresh folder for them and gives it.
std::filesystem::path launcherfolder(std::string_view what) {
    std::string folder = (std::filesystem::temp_directory_path() / "vodadu-launch-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("cannot make a folder in '" + folder + "' for the launcher of " +
                                 std::string(what));
    return folder;
}

// Takes the batch files to run; writes, in a folder of its own, one launcher for each that
// starts it by its quoted name, and a main batch file that changes to each folder and calls
// its launcher; gives the main batch file's path. cmd /c cannot take such names itself (it
// splits the command word at ",", ";" and "=", even after "^"), and "call" would double
// every "^" of a quoted name, so each launcher hands over to its batch file by name alone.
std::filesystem::path writelaunchers(const std::vector<BatchCall>& calls) {
    const std::filesystem::path folder = launcherfolder("several batch files");
    std::string main;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::filesystem::path launcher = folder / ("launch" + std::to_string(i) + ".bat");
        writebatchline(launcher, "@\"" + doublepercent(calls[i].batchname) + "\"");
        main += "@cd /d \"" + winepath(calls[i].folder) + "\"\r\n@call \"" + winepath(launcher) +
                "\"\r\n";
    }
    const std::filesystem::path mainpath = folder / "main.bat";
    std::ofstream(mainpath, std::ios::binary) << main;
    return mainpath;
}

// Takes a batch file and the folder to start in; runs it with Wine's cmd.
BatchRun runwine(const std::filesystem::path& folder, const std::filesystem::path& batch) {
    const std::string command = "cd " + shellword(folder.string()) +
                                " && WINEDEBUG=-all WINEPREFIX=" + shellword(VODADU_WINEPREFIX) +
                                " wine cmd /c " + shellword(winepath(batch)) + " 2>&1";
    const ShellRun shell = runshell(command);
    std::filesystem::remove_all(batch.parent_path());
    if (shell.exitcode < 0)
        throw std::runtime_error("wine did not end normally for '" + batch.string() + "'");
    return BatchRun{shell.exitcode, shell.output};
}

} // namespace

BatchRun runbatch(const std::filesystem::path& folder, std::string_view batchname) {
    const std::filesystem::path launcher =
        launcherfolder("'" + std::string(batchname) + "'") / "launch.bat";
    writebatchline(launcher, "@\"" + doublepercent(batchname) + "\"");
    return runwine(folder, launcher);
}

BatchRun runbatches(const std::vector<BatchCall>& calls) {
    const std::filesystem::path main = writelaunchers(calls);
    return runwine(main.parent_path(), main);
}
