#include "engine/kernelcopy.h"

#include "engine/filefailure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes that one round of the pipe copy moves: the largest pipe that an unprivileged
// process may ask for by default.
constexpr int piperound = 1 << 20;

// Takes the error of an in-kernel copy; gives true when it means the copy is not offered
// for these files, so that the block path can do it instead.
bool kerneldeclines(int errornumber) {
    return errornumber == EXDEV || errornumber == EINVAL || errornumber == ENOSYS ||
           errornumber == EOPNOTSUPP;
}

// Takes the source; gives the failure of a copy that found it ending early.
FileFailure endsearly(const FileHandle& source) {
    return FileFailure(source.path(), "ends early: the file has become shorter since its "
                                      "length was taken");
}

// A pipe through which splice moves bytes between two files; both ends close with it.
class Pipe {
public:
    // Takes the piece that it serves, for naming it in a failure.
    explicit Pipe(const FileHandle& piece) {
        if (::pipe2(ends_, O_CLOEXEC) != 0)
            throw FileFailure(piece.path(), "cannot copy into: " + systemreason(errno));
        // A larger pipe means fewer rounds; when it is refused, the default still works.
        ::fcntl(ends_[1], F_SETPIPE_SZ, piperound);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    int output() const { return ends_[0]; }
    int input() const { return ends_[1]; }

private:
    int ends_[2] = {-1, -1};
};

// Takes both files, the 0-based offset and the byte count; copies them with
// copy_file_range. Gives false when the kernel declines before any byte was copied.
bool copyrange(FileHandle& source, FileHandle& piece, std::int64_t offset, std::int64_t count) {
    loff_t position = offset;
    std::int64_t copied = 0;
    while (copied < count) {
        // One call moves at most about 2 GiB, so a long range takes several.
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(count - copied, 1 << 30));
        const ssize_t moved = ::copy_file_range(source.descriptor(), &position, piece.descriptor(),
                                                nullptr, wanted, 0);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0 && copied == 0 && kerneldeclines(errno))
            return false;
        if (moved < 0)
            throw FileFailure(piece.path(), "cannot copy into: " + systemreason(errno));
        if (moved == 0)
            throw endsearly(source);
        copied += moved;
    }
    return true;
}

// Takes the pipe holding some bytes, their count, the piece and the count of bytes already
// in the piece; moves them into the piece, adding them to copied. Gives false when the
// kernel declines before any byte reached the piece.
bool drainpipe(const Pipe& pipe, ssize_t held, FileHandle& piece, std::int64_t& copied) {
    while (held > 0) {
        const ssize_t moved = ::splice(pipe.output(), nullptr, piece.descriptor(), nullptr,
                                       static_cast<std::size_t>(held), 0);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0 && copied == 0 && kerneldeclines(errno))
            return false;
        if (moved < 0)
            throw FileFailure(piece.path(), "cannot write: " + systemreason(errno));
        held -= moved;
        copied += moved;
    }
    return true;
}

// Takes both files, the 0-based offset and the byte count; moves them through a pipe with
// splice, up to 1 MiB a round. Gives false when the kernel declines before any byte
// reached the piece.
bool splicerange(FileHandle& source, FileHandle& piece, std::int64_t offset, std::int64_t count) {
    const Pipe pipe(piece);
    loff_t position = offset;
    std::int64_t copied = 0;
    while (copied < count) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(count - copied, piperound));
        const ssize_t held =
            ::splice(source.descriptor(), &position, pipe.input(), nullptr, wanted, 0);
        if (held < 0 && errno == EINTR)
            continue;
        if (held < 0 && copied == 0 && kerneldeclines(errno))
            return false;
        if (held < 0)
            throw FileFailure(source.path(), "cannot read: " + systemreason(errno));
        if (held == 0)
            throw endsearly(source);
        if (!drainpipe(pipe, held, piece, copied))
            return false;
    }
    return true;
}

} // namespace

bool copyinkernel(FileHandle& source, FileHandle& piece, std::int64_t offset, std::int64_t count) {
    // The piece is written from its start. When the source range starts inside a memory
    // page, every write of copy_file_range's small internal rounds ends inside a page of the
    // piece, which makes it far slower than read and write; a larger pipe of our own keeps
    // such partial pages rare.
    if (offset % ::sysconf(_SC_PAGESIZE) == 0)
        return copyrange(source, piece, offset, count);
    return splicerange(source, piece, offset, count);
}
