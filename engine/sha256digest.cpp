// The SHA-256 of a file's byte ranges, alike on every system: the reads in order, their checks
// and the digest's text, over the system's reads and hash (linux/ or win32/sha256range.cpp).
#include "engine/sha256range.h"

#include "engine/sha256range_system.h"

#include <algorithm>

namespace {

// Takes a digest; gives it as lower-case hex digits.
std::string hex_digits_of(const std::array<unsigned char, 32>& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

} // namespace

std::string range_hasher::digest_of(std::int64_t offset, std::int64_t count, std::span<char> buffer,
                                    const std::atomic<bool>& stop) {
    sha256_state hash(file_);
    while (count > 0) {
        if (stop.load(std::memory_order_relaxed))
            return {};
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size())));
        const std::size_t got = read_at(offset, buffer.data(), wanted);
        if (got == 0)
            throw ends_early(file_.path());
        hash.add(buffer.data(), got);
        offset += static_cast<std::int64_t>(got);
        count -= static_cast<std::int64_t>(got);
    }
    return hex_digits_of(hash.finish());
}

std::string sha256_of_range(const opened_file& file, std::int64_t offset, std::int64_t count,
                            std::span<char> buffer, const std::atomic<bool>& stop) {
    return range_hasher(file).digest_of(offset, count, buffer, stop);
}

std::string sha256_of_bytes(const opened_file& file, std::string_view bytes) {
    sha256_state hash(file);
    hash.add(bytes.data(), bytes.size());
    return hex_digits_of(hash.finish());
}
