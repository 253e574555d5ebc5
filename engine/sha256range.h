// The SHA-256 of a byte range of an open file, through OpenSSL's libcrypto.
#pragma once

#include "engine/filehandle.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

// Takes an open file, a 0-based offset, a byte count, a buffer to read through and a flag that
// another thread may set; gives the SHA-256 of those bytes as 64 lower-case hex digits. Reads
// with pread, so the file's position is neither used nor moved and other threads may read the
// same descriptor meanwhile. Gives an empty text when the flag was found set before the end.
// Throws FileFailure naming the file when it cannot be read, when it ends before the range
// does, or when libcrypto fails.
std::string sha256_of_range(const FileHandle& file, std::int64_t offset, std::int64_t count,
                            std::span<char> buffer, const std::atomic<bool>& stop);
