/*
 * Reads and writes whole files as raw bytes and makes repeatable test data; joining pieces uses
 * the same reader, so a missing piece throws instead of shortening the result.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream's buffer, so a write that fails only then still shows in the
    // check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write '" + path.string() + "'");
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read '" + path.string() + "'");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string random_bytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(generator));
    return bytes;
}

std::string join_pieces(const std::filesystem::path& folder, std::string_view base, int count) {
    std::string joined;
    // Base "p" with count 3 reads p.0, p.1 and p.2; a count of 0 gives an empty text.
    for (int i = 0; i < count; ++i)
        joined += read_file(folder / (std::string(base) + "." + std::to_string(i)));
    return joined;
}
