// Win32 mechanism only: positioned reads and CNG's SHA-256 of a file's byte ranges.
#include "engine/sha256range.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"
#include "engine/sha256range_system.h"

#include <windows.h>

#include <bcrypt.h>

// A CNG SHA-256 hash.
struct sha256_context {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
};

namespace {

// Takes the file being hashed and a CNG status; throws the failure of the hash unless the
// status tells success.
void check(const opened_file& file, NTSTATUS status) {
    if (status < 0)
        throw file_action_failure(file.path(), file_action::hash,
                                  "status " + std::to_string(unsigned(status)));
}

} // namespace

sha256_state::sha256_state(const opened_file& file)
    : file_(file), context_(std::make_unique<sha256_context>()) {
    check(file_,
          ::BCryptOpenAlgorithmProvider(&context_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    check(file_,
          ::BCryptCreateHash(context_->algorithm, &context_->hash, nullptr, 0, nullptr, 0, 0));
}

sha256_state::~sha256_state() {
    if (context_->hash)
        ::BCryptDestroyHash(context_->hash);
    if (context_->algorithm)
        ::BCryptCloseAlgorithmProvider(context_->algorithm, 0);
}

void sha256_state::add(const char* bytes, std::size_t count) {
    check(file_, ::BCryptHashData(context_->hash, PUCHAR(bytes), ULONG(count), 0));
}

std::array<unsigned char, 32> sha256_state::finish() {
    std::array<unsigned char, 32> digest;
    check(file_, ::BCryptFinishHash(context_->hash, digest.data(), ULONG(digest.size()), 0));
    return digest;
}

// A handle of its own has a file position of its own, so that the piece writer's reads of the
// same file on another thread are not moved; opened once for all the ranges, as each opening
// cost about 0.13 ms under Wine, against some 2 ms for a small piece's whole run.
range_hasher::range_hasher(const opened_file& file) : file_(file) {
    own_ = ::ReOpenFile(HANDLE(file.native_file_handle()), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (own_ == INVALID_HANDLE_VALUE)
        throw file_action_failure(file.path(), file_action::read,
                                  windows_error_text(::GetLastError()));
}

range_hasher::~range_hasher() {
    ::CloseHandle(HANDLE(own_));
}

std::size_t range_hasher::read_at(std::int64_t offset, char* buffer, std::size_t count) const {
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(HANDLE(own_), buffer, DWORD(count), &got, &at) &&
        ::GetLastError() != ERROR_HANDLE_EOF)
        throw file_action_failure(file_.path(), file_action::read,
                                  windows_error_text(::GetLastError()));
    return got;
}
