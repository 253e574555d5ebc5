#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What a batch file run by Wine's command interpreter gave back.
struct BatchRun {
    int exitcode = -1;
    std::string output; // standard output and standard error together
};

// Takes a folder and the name of a batch file in it (a name as the engine writes them: no
// blank, but "&", "(", ";" and single "%" may be there);
// runs it there with Wine's cmd, in the build's own Wine prefix (made on first use, so
// tests that call this must hold the CTest resource lock "wine"). Throws
// std::runtime_error when Wine cannot be started.
BatchRun runbatch(const std::filesystem::path& folder, std::string_view batchname);

// A batch file to run and the folder to run it in.
struct BatchCall {
    std::filesystem::path folder;
    std::string batchname;
};

// Takes batch files as runbatch does; runs them one after the other, each in its folder, in
// one start of Wine's cmd (which costs seconds). Throws std::runtime_error as runbatch does.
BatchRun runbatches(const std::vector<BatchCall>& calls);
