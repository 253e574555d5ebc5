// The current folder, read whole on every system.
#pragma once

#include <filesystem>
#include <system_error>

// Gives the current folder, absolute; on failure sets error and gives an empty path. On
// Windows it is asked of the system with room for any length: MinGW's
// std::filesystem::current_path reads at most 260 characters there and gives an empty or
// garbled path for a deeper folder.
std::filesystem::path current_folder(std::error_code& error);
