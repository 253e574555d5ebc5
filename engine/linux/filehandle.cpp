// Linux mechanism only: open, read, write, status, identity, truncate, folder lock, name length.
#include "engine/filehandle.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// Takes what a file is opened for; gives its open(2) flags.
int flags_of(open_intent intent) {
    switch (intent) {
    case open_intent::read_source:
        // Without O_NONBLOCK, opening a named pipe for reading would wait until some program opens
        // its other end. Reads of a regular file are not affected.
        return O_RDONLY | O_NONBLOCK;
    case open_intent::read_own_file:
        return O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
    case open_intent::write_piece:
        // There is no O_TRUNC here: a file that already has the name keeps its bytes until
        // empty_file or a write changes them.
        return O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK;
    case open_intent::create_scratch_entry:
        // O_EXCL makes the open fail with EEXIST when the name is taken, even by a dangling link,
        // so an entry opened this way is new.
        return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    case open_intent::rewrite_scratch_record:
        return O_WRONLY | O_NOFOLLOW;
    case open_intent::hold_folder:
        return O_RDONLY | O_DIRECTORY;
    }
    __builtin_unreachable();
}

// Takes a file and the call that failed on it; gives the failure with errno's reason.
file_failure last_failure(const std::filesystem::path& path, file_action action) {
    // errno is read here, so this must be called straight after the failed call, before another
    // call can change it.
    return file_action_failure(path, action, system_reason(errno));
}

} // namespace

opened_file::opened_file(const std::filesystem::path& path, open_intent intent) : path_(path) {
    // The mode counts only where the flags hold O_CREAT, and the process's umask takes bits off
    // it: 0666 under umask 022 gives 0644.
    descriptor_ = ::open(path.c_str(), flags_of(intent) | O_CLOEXEC, 0666);
    if (descriptor_ < 0)
        throw last_failure(path_, file_action::open);
}

opened_file::opened_file(opened_file&& other) noexcept : path_(std::move(other.path_)) {
    descriptor_ = other.descriptor_;
    // The object moved from must give up the number, or both destructors would close it.
    other.descriptor_ = -1;
}

opened_file::~opened_file() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

struct stat opened_file::status() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0)
        throw last_failure(path_, file_action::query);
    return status;
}

// May give fewer bytes than asked for; for a regular file and a count above 0, 0 means the end.
std::size_t opened_file::read_some(char* buffer, std::size_t count) const {
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw last_failure(path_, file_action::read);
    }
}

// May write only a part of the bytes; the caller goes on from the count given.
std::size_t opened_file::write_some(std::string_view bytes) {
    for (;;) {
        const ssize_t put = ::write(descriptor_, bytes.data(), bytes.size());
        if (put >= 0)
            return static_cast<std::size_t>(put);
        if (errno != EINTR)
            throw last_failure(path_, file_action::write);
    }
}

void opened_file::move_to_offset(std::int64_t offset) const {
    if (::lseek(descriptor_, offset, SEEK_SET) < 0)
        throw last_failure(path_, file_action::seek);
}

void opened_file::close() {
    const int descriptor = descriptor_;
    // Cleared before the close, so that the destructor does not close the number again when this
    // throws: Linux frees it even when close reports an error.
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        throw last_failure(path_, file_action::close);
}

std::optional<opened_file> open_unless_symbolic_link(const std::filesystem::path& path,
                                                     open_intent intent) {
    try {
        return opened_file(path, intent);
    } catch (const file_failure&) {
        // O_NOFOLLOW refuses a link (ELOOP); only then is the name looked at.
        std::error_code ignored;
        // When the name cannot be looked at, this is false and the open's own failure goes on to
        // the caller.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored)))
            return std::nullopt;
        throw;
    }
}

std::optional<open_file_status> status_at(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

bool same_modification_time(const struct stat& a, const struct stat& b) {
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void empty_file(const opened_file& file) {
    if (::ftruncate(file.descriptor(), 0) != 0)
        throw last_failure(file.path(), file_action::empty);
}

bool run_folder_lock::take(const std::filesystem::path& folder) {
    folder_.emplace(folder, open_intent::hold_folder);
    // Only a lock held through another open of the folder gives false. Where flock fails for
    // another reason, such as ENOLCK, the run goes on without the lock.
    return ::flock(folder_->descriptor(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

run_folder_lock::~run_folder_lock() = default;

void advise_sequential_reading(const opened_file& source) {
    ::posix_fadvise(source.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

void reserve_piece_space(const opened_file& piece, const open_file_status& status,
                         std::int64_t count) {
    // One block cannot be split up on the disk, and its one write finds a full disk as well:
    // reserving it cost one more call for each of many small pieces.
    if (count <= static_cast<std::int64_t>(status.st_blksize))
        return;
    // Mode 0 also lengthens a shorter file to count bytes. With blocks of 4096 bytes, 4096 returns
    // above and 4097 is reserved.
    while (::fallocate(piece.descriptor(), 0, 0, count) != 0) {
        if (errno == EINTR)
            continue;
        // The file system offers no reservation; the piece can still be written without one.
        if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
            return;
        throw last_failure(piece.path(), file_action::reserve_space);
    }
}

long longest_file_name_in(const std::filesystem::path& folder) {
    // Gives -1 both on failure and where there is no limit.
    return ::pathconf(folder.c_str(), _PC_NAME_MAX);
}
