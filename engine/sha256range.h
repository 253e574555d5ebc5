// The SHA-256 of byte ranges of an open file, through OpenSSL's libcrypto (Windows: CNG).
#pragma once

#include "engine/filehandle.h"
// The system's part: native_range_hasher, from the system's folder.
#include "sha256range_native.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Hashes byte ranges of one open file, one after another. Reads with pread (on Windows
// through a handle of its own, opened once), so the file's position is neither used nor
// moved and other threads may read the same file meanwhile.
class range_hasher : private native_range_hasher {
public:
    // Takes an open file, which the caller keeps open for the hasher's life. Throws
    // file_failure naming the file when it cannot be opened again (Windows).
    explicit range_hasher(const opened_file& file);
    range_hasher(const range_hasher&) = delete;
    range_hasher& operator=(const range_hasher&) = delete;
    ~range_hasher();

    // Takes a 0-based offset, a byte count, a buffer to read through and a flag that another
    // thread may set; gives the SHA-256 of those bytes as 64 lower-case hex digits, or an
    // empty text when the flag was found set before the end. Throws file_failure naming the
    // file when it cannot be read, when it ends before the range does, or when the hash
    // fails.
    std::string digest_of(std::int64_t offset, std::int64_t count, std::span<char> buffer,
                          const std::atomic<bool>& stop);

private:
    // Takes a 0-based offset and a buffer; reads up to count bytes there, giving how many (0
    // at the file's end; given by each system). Throws file_failure naming the file.
    std::size_t read_at(std::int64_t offset, char* buffer, std::size_t count) const;

    const opened_file& file_;
};

// The same for one range, with a hasher of its own.
std::string sha256_of_range(const opened_file& file, std::int64_t offset, std::int64_t count,
                            std::span<char> buffer, const std::atomic<bool>& stop);

// Takes the file that bytes were read from (for the name of a failure) and those bytes; gives
// their SHA-256 as 64 lower-case hex digits. Throws file_failure naming the file when the hash
// fails.
std::string sha256_of_bytes(const opened_file& file, std::string_view bytes);
