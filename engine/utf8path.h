// The one conversion from the program's UTF-8 texts to file system paths.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Takes a UTF-8 text; gives the path it names. On POSIX the bytes stand as they are, valid
// UTF-8 or not; on Windows they are read as UTF-8 (a std::string alone would be read in the
// ANSI code page there), a byte that starts no valid sequence becoming U+FFFD.
std::filesystem::path path_from_utf8(std::string_view text);

// Takes a path; gives it as UTF-8 text.
std::string utf8_from_path(const std::filesystem::path& path);
