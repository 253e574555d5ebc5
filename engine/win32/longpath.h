// Win32 mechanism only: the long form in which the file layer hands paths to Windows.
#pragma once

#include <filesystem>
#include <string>

// Takes a path, absolute or relative to the current folder, with either kind of slash; gives
// the form that every Win32 file call takes, so that no 260-character limit applies:
// "\\?\C:\..." for a drive, "\\?\UNC\server\share\..." for a network share, made absolute
// with backslashes and without "." or ".." components, as Windows reads the path (a
// trailing space or dot of a name dropped). A path already in the long form, a device
// ("NUL", "\\.\COM1") and a path Windows cannot make absolute (an empty one) stand as they
// are.
std::wstring win32_long_path(const std::filesystem::path& path);
