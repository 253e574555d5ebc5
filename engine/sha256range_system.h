// What the SHA-256 of byte ranges (sha256digest.cpp) needs of the system: its library's
// hash; each system's sha256range.cpp gives it, and words its failures with file_action::hash.
#pragma once

#include "engine/filehandle.h"

#include <array>
#include <cstddef>
#include <memory>

// What the system's library keeps of one hash under way.
struct sha256_context;

// One SHA-256 under way in the system's library. Every call throws file_failure naming the
// file being hashed when the library fails.
class sha256_state {
public:
    // Takes the file being hashed, for the name of a failure; begins the hash.
    explicit sha256_state(const opened_file& file);
    sha256_state(const sha256_state&) = delete;
    sha256_state& operator=(const sha256_state&) = delete;
    ~sha256_state();

    // Takes bytes; adds them to the hash.
    void add(const char* bytes, std::size_t count);
    // Gives the digest of every byte added.
    std::array<unsigned char, 32> finish();

private:
    const opened_file& file_;
    std::unique_ptr<sha256_context> context_;
};
