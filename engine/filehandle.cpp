#include "engine/filehandle.h"

#include "engine/filefailure.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Takes the status of two files; gives true when they are the same file.
bool samefile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FileHandle::FileHandle(const std::filesystem::path& path, int flags)
    : path_(path), descriptor_(::open(path.c_str(), flags | O_CLOEXEC, 0666)) {
    if (descriptor_ < 0)
        throw FileFailure(path_, "cannot open: " + systemreason(errno));
}

FileHandle::~FileHandle() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

struct stat FileHandle::status() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0)
        throw FileFailure(path_, "cannot query: " + systemreason(errno));
    return status;
}

void FileHandle::readexactly(char* buffer, std::size_t count) {
    while (count > 0) {
        const ssize_t got = ::read(descriptor_, buffer, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileFailure(path_, "cannot read: " + systemreason(errno));
        if (got == 0)
            throw endsearly(path_);
        buffer += got;
        count -= static_cast<std::size_t>(got);
    }
}

void FileHandle::writeall(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(descriptor_, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throw FileFailure(path_, "cannot write: " + systemreason(errno));
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void FileHandle::move_to_offset(std::int64_t offset) {
    if (::lseek(descriptor_, offset, SEEK_SET) < 0)
        throw FileFailure(path_, "cannot seek: " + systemreason(errno));
}

void FileHandle::close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        throw FileFailure(path_, "cannot close: " + systemreason(errno));
}

void emptyunlesssource(const FileHandle& source, const FileHandle& file) {
    const struct stat to = file.status();
    if (samefile(source.status(), to))
        throw FileFailure(file.path(), "is the file being split");
    // A device such as /dev/full cannot be truncated; a write to it fails on its own. A new,
    // empty file is left alone: ext4 takes a truncate to 0 for a file being replaced and
    // then pushes the file's data towards the disk when it is closed, which slows a run.
    if (S_ISREG(to.st_mode) && to.st_size > 0 && ::ftruncate(file.descriptor(), 0) != 0)
        throw FileFailure(file.path(), "cannot empty: " + systemreason(errno));
}

void appendtextfile(const std::filesystem::path& path, std::string_view text,
                    const std::filesystem::path& source) {
    FileHandle file(path, O_WRONLY | O_CREAT | O_APPEND);
    // A source that is gone or cannot be queried cannot be written through this name.
    struct stat from {};
    const struct stat to = file.status();
    if (::stat(source.c_str(), &from) == 0 && samefile(from, to))
        throw FileFailure(path, "is the file being split");
    file.writeall(text);
    file.close();
}

bool same_file_at(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           samefile(first, second);
}
