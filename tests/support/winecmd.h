// Batch files run by Wine's command interpreter in the build's own Wine prefix.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// What a batch file run by Wine's command interpreter gave back.
struct batch_run {
    int exit_code = -1;
    std::string output; // standard output and standard error together
};

// What the stand-in for Windows' certutil.exe prints for -hashfile FILE SHA256: nothing, as
// Wine's own; as Windows 10; as Windows 7 and 8, blanks between the hash's bytes; as a
// French Windows, first and last lines in French.
enum class certutil_style { silent, windows10, windows7, french };

// How the batch files are started.
struct batch_start {
    certutil_style certutil = certutil_style::silent;
    // Started from the desktop, as a double click does (cmd /c with the file), rather than
    // from a prompt.
    bool from_desktop = false;
};

// Takes a folder and the name of a batch file in it (a name as the engine writes them: no
// blank, but "&", "(", ";" and single "%" may be there) and how to start it;
// runs it there with Wine's cmd, in the build's own Wine prefix (made on first use, so
// tests that call this must hold the CTest resource lock "wine"), with the tests'
// certutil.exe in it; runs it once more when Wine gives back no output at all. Throws
// std::runtime_error when Wine cannot be started.
batch_run run_batch(const std::filesystem::path& folder, std::string_view batch_name,
                    const batch_start& start = {});

// A batch file to run, the folder to run it in and the folder to give it as its argument
// (none when empty).
struct batch_call {
    std::filesystem::path folder;
    std::string batch_name;
    std::filesystem::path argument = {};
};

// Takes batch files as run_batch does; runs them one after the other, each in its folder, in
// one start of Wine's cmd (which costs seconds). Throws std::runtime_error as run_batch does.
batch_run run_batches(const std::vector<batch_call>& calls, const batch_start& start = {});

// Takes a run; gives true when Wine's cmd could not start its own interpreter for a
// "for /f" command (it then says "Can't recognize 'CMD.EXE /C ..."), which no batch file of
// the program names itself. Under a full parallel test run that happened for one of the
// 200 certutil calls of a join, in two of some 35 runs: Wine's failure, not the batch
// file's, which then goes on without the hashes, as it should. A test may run its case
// again once on it.
bool wine_could_not_start_its_interpreter(const batch_run& run);

// Writes a run's exit status and output, for a test's failure message.
std::ostream& operator<<(std::ostream& stream, const batch_run& run);

// Takes a path of this system; gives it as Wine names it (drive Z: is the root).
std::string wine_path(const std::filesystem::path& path);
