// Linux mechanism only: positioned reads and libcrypto's SHA-256 of a file's byte ranges.
#include "engine/sha256range.h"

#include "engine/filefailure.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
// The digest is made with SHA256_Init and its kin, which OpenSSL 3 keeps though it marks them
// deprecated: the first use of the EVP interface loads the configuration file and the default
// provider, about 2 MiB of memory for a hash that needs neither; the same code computes it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/err.h>
#include <openssl/sha.h>

namespace {

// Takes the file being hashed; gives the failure of libcrypto with its own reason.
FileFailure digest_failure_of(const FileHandle& file) {
    char reason[256] = "unknown reason";
    if (const unsigned long code = ERR_get_error(); code != 0)
        ERR_error_string_n(code, reason, sizeof reason);
    return FileFailure(file.path(), std::string("cannot compute SHA-256: ") + reason);
}

// Takes a digest; gives it as lower-case hex digits.
std::string hex_digits_of(const unsigned char* digest, unsigned int length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0x0F];
    }
    return text;
}

} // namespace

range_hasher::range_hasher(const FileHandle& file) : file_(file) {}

range_hasher::~range_hasher() = default;

std::string sha256_of_range(const FileHandle& file, std::int64_t offset, std::int64_t count,
                            std::span<char> buffer, const std::atomic<bool>& stop) {
    return range_hasher(file).digest_of(offset, count, buffer, stop);
}

std::string range_hasher::digest_of(std::int64_t offset, std::int64_t count, std::span<char> buffer,
                                    const std::atomic<bool>& stop) {
    const FileHandle& file = file_;
    SHA256_CTX context;
    if (SHA256_Init(&context) != 1)
        throw digest_failure_of(file);
    while (count > 0) {
        if (stop.load(std::memory_order_relaxed))
            return {};
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size())));
        const ssize_t got = ::pread(file.descriptor(), buffer.data(), wanted, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileFailure(file.path(), "cannot read: " + systemreason(errno));
        if (got == 0)
            throw endsearly(file.path());
        if (SHA256_Update(&context, buffer.data(), static_cast<std::size_t>(got)) != 1)
            throw digest_failure_of(file);
        offset += got;
        count -= got;
    }
    unsigned char digest[SHA256_DIGEST_LENGTH];
    if (SHA256_Final(digest, &context) != 1)
        throw digest_failure_of(file);
    return hex_digits_of(digest, SHA256_DIGEST_LENGTH);
}
