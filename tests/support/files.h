#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Takes a path and bytes; creates the file anew holding exactly those bytes. Throws
// std::runtime_error naming the file.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Takes a path; gives every byte of the file. Throws std::runtime_error naming the file.
std::string read_file(const std::filesystem::path& path);

// Takes a count and a seed; gives that many pseudo-random bytes, the same for the same seed.
std::string random_bytes(std::size_t count, unsigned seed = 1);

// Takes a folder, a base name and a count; gives base.0 ... base.(count-1) joined in order.
std::string join_pieces(const std::filesystem::path& folder, std::string_view base, int count);
