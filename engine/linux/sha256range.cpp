// Linux mechanism only: positioned reads and libcrypto's SHA-256 of a file's byte ranges.
#include "engine/sha256range.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"
#include "engine/sha256range_system.h"

#include <cerrno>
#include <unistd.h>
// The digest is made with SHA256_Init and its kin, which OpenSSL 3 keeps though it marks them
// deprecated: the first use of the EVP interface loads the configuration file and the default
// provider, about 2 MiB of memory for a hash that needs neither; the same code computes it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/err.h>
#include <openssl/sha.h>

struct sha256_context {
    SHA256_CTX hash;
};

namespace {

// Takes the file being hashed; gives the failure of libcrypto with its own reason.
file_failure digest_failure_of(const opened_file& file) {
    char reason[256] = "unknown reason";
    if (const unsigned long code = ERR_get_error(); code != 0)
        ERR_error_string_n(code, reason, sizeof reason);
    return file_action_failure(file.path(), file_action::hash, reason);
}

} // namespace

sha256_state::sha256_state(const opened_file& file)
    : file_(file), context_(std::make_unique<sha256_context>()) {
    if (SHA256_Init(&context_->hash) != 1)
        throw digest_failure_of(file_);
}

sha256_state::~sha256_state() = default;

void sha256_state::add(const char* bytes, std::size_t count) {
    if (SHA256_Update(&context_->hash, bytes, count) != 1)
        throw digest_failure_of(file_);
}

std::array<unsigned char, 32> sha256_state::finish() {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest;
    if (SHA256_Final(digest.data(), &context_->hash) != 1)
        throw digest_failure_of(file_);
    return digest;
}

range_hasher::range_hasher(const opened_file& file) : file_(file) {}

range_hasher::~range_hasher() = default;

std::size_t range_hasher::read_at(std::int64_t offset, char* buffer, std::size_t count) const {
    for (;;) {
        const ssize_t got = ::pread(file_.descriptor(), buffer, count, offset);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw file_action_failure(file_.path(), file_action::read, system_reason(errno));
    }
}
