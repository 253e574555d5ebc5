// The file layer on POSIX: open(2), read, write and lseek, flock on the run folder.
#include "engine/filehandle.h"

#include "engine/filefailure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// Takes the status of two files; gives true when they are the same file.
bool samefile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FileFailure endsearly(const std::filesystem::path& source) {
    return FileFailure(source, "ends early: the file has become shorter since its length was "
                               "taken");
}

FileHandle::FileHandle(const std::filesystem::path& path, int flags)
    : path_(path), descriptor_(::open(path.c_str(), flags | O_CLOEXEC, 0666)) {
    if (descriptor_ < 0)
        throw FileFailure(path_, "cannot open: " + systemreason(errno));
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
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

void FileHandle::readexactly(char* buffer, std::size_t count) const {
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

void FileHandle::move_to_offset(std::int64_t offset) const {
    if (::lseek(descriptor_, offset, SEEK_SET) < 0)
        throw FileFailure(path_, "cannot seek: " + systemreason(errno));
}

void FileHandle::close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        throw FileFailure(path_, "cannot close: " + systemreason(errno));
}

FileHandle open_source_file(const std::filesystem::path& path) {
    FileHandle source(path, O_RDONLY | O_NONBLOCK);
    if (!S_ISREG(source.status().st_mode))
        throw FileFailure(path, "is not a regular file");
    return source;
}

FileHandle open_piece_file(const std::filesystem::path& path, open_file_status& status) {
    try {
        FileHandle piece(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK);
        status = piece.status();
        if (!S_ISREG(status.st_mode))
            throw FileFailure(path, "is not a regular file");
        return piece;
    } catch (const FileFailure&) {
        std::error_code ignored;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored)))
            throw FileFailure(path, "is a symbolic link");
        throw;
    }
}

void emptyunlesssource(const open_file_status& source, const FileHandle& file,
                       const open_file_status& to) {
    if (samefile(source, to))
        throw FileFailure(file.path(), "is the file being split");
    // A device such as /dev/full cannot be truncated; a write to it fails on its own. A new,
    // empty file is left alone: ext4 takes a truncate to 0 for a file being replaced and
    // then pushes the file's data towards the disk when it is closed, which slows a run.
    if (S_ISREG(to.st_mode) && to.st_size > 0 && ::ftruncate(file.descriptor(), 0) != 0)
        throw FileFailure(file.path(), "cannot empty: " + systemreason(errno));
}

bool same_file_at(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           samefile(first, second);
}

RunFolderLock::RunFolderLock(const std::filesystem::path& folder)
    : folder_(folder, O_RDONLY | O_DIRECTORY) {
    if (::flock(folder_.descriptor(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw SevereFailure(folder, "another split is writing in this folder");
}

RunFolderLock::~RunFolderLock() = default;

void advise_sequential_reading(const FileHandle& source) {
    ::posix_fadvise(source.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

void reserve_piece_space(const FileHandle& piece, const open_file_status& status,
                         std::int64_t count) {
    // One block cannot be split up on the disk, and its one write finds a full disk as well:
    // reserving it cost one more call for each of many small pieces.
    if (count <= static_cast<std::int64_t>(status.st_blksize))
        return;
    while (::fallocate(piece.descriptor(), 0, 0, count) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
            return;
        throw FileFailure(piece.path(), "cannot reserve space: " + systemreason(errno));
    }
}

void checksourceunchanged(const FileHandle& source, const struct stat& opened) {
    struct stat named {};
    if (::stat(source.path().c_str(), &named) != 0)
        throw SevereFailure(source.path(), "has been removed or renamed during the run");
    if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        throw SevereFailure(source.path(), "has been replaced by another file during the run");
    const struct stat now = source.status();
    if (now.st_size != opened.st_size || now.st_mtim.tv_sec != opened.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec)
        throw SevereFailure(source.path(), "has been changed during the run");
}

long longest_file_name_in(const std::filesystem::path& folder) {
    return ::pathconf(folder.c_str(), _PC_NAME_MAX);
}
