// Runs batch files with Wine's cmd in the build's Wine prefix, the certutil stand-in in it.
#include "support/winecmd.h"

#include "support/shell.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace {

// Takes a text; gives it with each "%" doubled, as a batch file must write a literal "%".
std::string double_percent(std::string_view text) {
    std::string doubled;
    for (const char c : text)
        doubled += c == '%' ? std::string("%%") : std::string(1, c);
    return doubled;
}

// Takes a batch file's name and the folder to give it (if any); gives the launcher's line that
// starts it.
std::string launch_line(std::string_view batch_name, const std::filesystem::path& argument) {
    std::string line = "@\"" + double_percent(batch_name) + "\"";
    if (!argument.empty())
        line += " \"" + double_percent(wine_path(argument)) + "\"";
    return line;
}

// Puts the tests' certutil.exe into the Wine prefix, making the prefix first when it is not
// there: Wine's own prints nothing.
void install_certutil_standin() {
    const std::filesystem::path system32 =
        std::filesystem::path(VODADU_WINEPREFIX) / "drive_c" / "windows" / "system32";
    if (!std::filesystem::is_directory(system32)) {
        const std::string prefix = "WINEDEBUG=-all WINEPREFIX=" + shell_word(VODADU_WINEPREFIX);
        run_shell(prefix + " wineboot -i >/dev/null 2>&1; " + prefix + " wineserver -w");
    }
    std::error_code error;
    std::filesystem::copy_file(VODADU_CERTUTIL_STANDIN, system32 / "certutil.exe",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw std::runtime_error("cannot put the certutil stand-in into '" + system32.string() +
                                 "': " + error.message());
}

// Takes how the batch files are started and the batch file that Wine's cmd starts; gives
// the environment that says so, as words of the POSIX shell.
std::string start_environment(const batch_start& start, const std::filesystem::path& batch) {
    static const char* const styles[] = {"silent", "windows10", "windows7", "french"};
    std::string words = "WINEDLLOVERRIDES=certutil.exe=n VODADU_CERTUTIL_STYLE=" +
                        std::string(styles[static_cast<int>(start.certutil)]);
    // Wine's cmd has no command line of its own in that variable; Windows' Explorer starts
    // a batch file so.
    if (start.from_desktop)
        words += " cmdcmdline=" +
                 shell_word("C:\\windows\\system32\\cmd.exe /c \"\"" + wine_path(batch) + "\" \"");
    return words;
}

// Takes a path and a line; writes the line as a batch file of its own.
void write_batch_line(const std::filesystem::path& path, const std::string& line) {
    std::ofstream(path, std::ios::binary) << line << "\r\n";
}

// Takes what the launchers are for; makes a fresh folder for them and gives it.
std::filesystem::path launcher_folder(std::string_view what) {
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
std::filesystem::path write_launchers(const std::vector<batch_call>& calls) {
    const std::filesystem::path folder = launcher_folder("several batch files");
    std::string main;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::filesystem::path launcher = folder / ("launch" + std::to_string(i) + ".bat");
        write_batch_line(launcher, launch_line(calls[i].batch_name, calls[i].argument));
        main += "@cd /d \"" + wine_path(calls[i].folder) + "\"\r\n@call \"" + wine_path(launcher) +
                "\"\r\n";
    }
    const std::filesystem::path main_path = folder / "main.bat";
    std::ofstream(main_path, std::ios::binary) << main;
    return main_path;
}

// Takes a batch file, the folder to start in and how to start it; runs it with Wine's cmd.
batch_run run_wine(const std::filesystem::path& folder, const std::filesystem::path& batch,
                   const batch_start& start) {
    install_certutil_standin();
    const std::string command = "cd " + shell_word(folder.string()) + " && " +
                                start_environment(start, batch) +
                                " WINEDEBUG=-all WINEPREFIX=" + shell_word(VODADU_WINEPREFIX) +
                                " wine cmd /c " + shell_word(wine_path(batch)) + " 2>&1 </dev/null";
    shell_run shell = run_shell(command);
    // Under a full parallel test run Wine once gave back no output at all, seconds sooner than
    // its other runs, and left the test's folders as they were, for a batch file that prints
    // a line on every path it can take. Every batch file run here prints so, so an empty
    // output is Wine's failure, not the batch file's: it is run once more.
    if (shell.output.empty())
        shell = run_shell(command);
    std::filesystem::remove_all(batch.parent_path());
    if (shell.exit_code < 0)
        throw std::runtime_error("wine did not end normally for '" + batch.string() + "'");
    return batch_run{shell.exit_code, shell.output};
}

} // namespace

batch_run run_batch(const std::filesystem::path& folder, std::string_view batch_name,
                    const batch_start& start) {
    const std::filesystem::path launcher =
        launcher_folder("'" + std::string(batch_name) + "'") / "launch.bat";
    write_batch_line(launcher, launch_line(batch_name, {}));
    return run_wine(folder, launcher, start);
}

bool wine_could_not_start_its_interpreter(const batch_run& run) {
    return run.output.find("Can't recognize 'CMD.EXE /C ") != std::string::npos;
}

batch_run run_batches(const std::vector<batch_call>& calls, const batch_start& start) {
    const std::filesystem::path main = write_launchers(calls);
    return run_wine(main.parent_path(), main, start);
}

std::ostream& operator<<(std::ostream& stream, const batch_run& run) {
    return stream << "exit status " << run.exit_code << ", output:\n" << run.output;
}

std::string wine_path(const std::filesystem::path& path) {
    std::string name = "Z:" + path.string();
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}
