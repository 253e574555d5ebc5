// What a folder's listing (folderlisting.cpp) needs of the system; each system's
// folderlisting.cpp gives it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Takes a folder and a call made after each name (maybe empty); gives the names it holds in
// UTF-8, as utf8_from_path gives them, in the folder's order and without "." and "..", or
// nothing when it cannot be read to its end.
std::optional<std::vector<std::string>> read_folder_names(const std::filesystem::path& folder,
                                                          const std::function<void()>& between);
