#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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
