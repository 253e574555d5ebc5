// Win32 mechanism only: a file's execute bits, which Windows files do not have.
#include "engine/shellscriptrun.h"

// A POSIX shell is given the script by name there.
void make_file_executable(const std::filesystem::path&, const std::filesystem::path&) {}
