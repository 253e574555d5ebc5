// Win32 mechanism only: positioned reads and CNG's SHA-256 of a file's byte ranges.
#include "engine/sha256range.h"

#include "engine/filefailure.h"

#include <algorithm>
#include <windows.h>

#include <bcrypt.h>

namespace {

// Takes the file being hashed and a CNG status; gives the failure of the hash.
FileFailure digest_failure_of(const FileHandle& file, NTSTATUS status) {
    return FileFailure(file.path(),
                       "cannot compute SHA-256: status " + std::to_string(unsigned(status)));
}

// Takes a digest; gives it as lower-case hex digits.
std::string hex_digits_of(const unsigned char* digest, std::size_t length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0x0F];
    }
    return text;
}

// A CNG SHA-256 hash, closed when it goes.
class RangeHash {
public:
    explicit RangeHash(const FileHandle& file) : file_(file) {
        check(::BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
        check(::BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0));
    }
    RangeHash(const RangeHash&) = delete;
    RangeHash& operator=(const RangeHash&) = delete;
    ~RangeHash() {
        if (hash_)
            ::BCryptDestroyHash(hash_);
        if (algorithm_)
            ::BCryptCloseAlgorithmProvider(algorithm_, 0);
    }

    void add(const char* bytes, std::size_t count) {
        check(::BCryptHashData(hash_, PUCHAR(bytes), ULONG(count), 0));
    }

    std::string finish() {
        unsigned char digest[32];
        check(::BCryptFinishHash(hash_, digest, sizeof digest, 0));
        return hex_digits_of(digest, sizeof digest);
    }

private:
    void check(NTSTATUS status) const {
        if (status < 0)
            throw digest_failure_of(file_, status);
    }

    const FileHandle& file_;
    BCRYPT_ALG_HANDLE algorithm_ = nullptr;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
};

// Takes the file, a handle of its own, a 0-based offset, a buffer and a byte count; reads
// there, giving the bytes read (0 at the end).
std::size_t read_at(const FileHandle& file, HANDLE own, std::int64_t offset, std::span<char> buffer,
                    std::size_t wanted) {
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(own, buffer.data(), DWORD(wanted), &got, &at) &&
        ::GetLastError() != ERROR_HANDLE_EOF)
        throw FileFailure(file.path(), "cannot read: " + windows_error_text(::GetLastError()));
    return got;
}

} // namespace

// A handle of its own has a file position of its own, so that the piece writer's reads of the
// same file on another thread are not moved; opened once for all the ranges, as each opening
// cost about 0.13 ms under Wine, against some 2 ms for a small piece's whole run.
range_hasher::range_hasher(const FileHandle& file)
    : file_(file), own_(::ReOpenFile(HANDLE(file.native_file_handle()), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0)) {
    if (own_ == INVALID_HANDLE_VALUE)
        throw FileFailure(file.path(), "cannot read: " + windows_error_text(::GetLastError()));
}

range_hasher::~range_hasher() {
    ::CloseHandle(HANDLE(own_));
}

std::string range_hasher::digest_of(std::int64_t offset, std::int64_t count, std::span<char> buffer,
                                    const std::atomic<bool>& stop) {
    RangeHash hash(file_);
    while (count > 0) {
        if (stop.load(std::memory_order_relaxed))
            return {};
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size())));
        const std::size_t got = read_at(file_, HANDLE(own_), offset, buffer, wanted);
        if (got == 0)
            throw endsearly(file_.path());
        hash.add(buffer.data(), got);
        offset += std::int64_t(got);
        count -= std::int64_t(got);
    }
    return hash.finish();
}

std::string sha256_of_range(const FileHandle& file, std::int64_t offset, std::int64_t count,
                            std::span<char> buffer, const std::atomic<bool>& stop) {
    return range_hasher(file).digest_of(offset, count, buffer, stop);
}
