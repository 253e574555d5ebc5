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

// Takes one in-kernel copy call, the bytes the piece holds so far, and the file and words
// that name a failure; makes the call again while it is interrupted. Gives the bytes it
// moved, or -1 when the kernel declines before any byte reached the piece.
template <typename Call>
ssize_t kernelcall(const Call& call, std::int64_t copied, const FileHandle& file,
                   const char* failing) {
    while (true) {
        const ssize_t moved = call();
        if (moved >= 0)
            return moved;
        if (errno == EINTR)
            continue;
        if (copied == 0 && kerneldeclines(errno))
            return -1;
        throw FileFailure(file.path(), failing + systemreason(errno));
    }
}

// Takes both files, the 0-based offset and the byte count; copies them with
// copy_file_range. Gives false when the kernel declines before any byte was copied.
bool copyrange(const FileHandle& source, FileHandle& piece, std::int64_t offset,
               std::int64_t count) {
    loff_t position = offset;
    std::int64_t copied = 0;
    while (copied < count) {
        // One call moves at most about 2 GiB, so a long range takes several.
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(count - copied, 1 << 30));
        const ssize_t moved = kernelcall(
            [&] {
                return ::copy_file_range(source.descriptor(), &position, piece.descriptor(),
                                         nullptr, wanted, 0);
            },
            copied, piece, "cannot copy into: ");
        // Some file systems copy nothing without an error; the block path then does it,
        // and still finds a source that has really become shorter.
        if (moved < 0 || (moved == 0 && copied == 0))
            return false;
        if (moved == 0)
            throw endsearly(source.path());
        copied += moved;
    }
    return true;
}

// Takes both files, the 0-based offset and the byte count; moves them through a pipe with
// splice, up to 1 MiB a round. Gives false when the kernel declines before any byte
// reached the piece.
bool splicerange(const FileHandle& source, FileHandle& piece, std::int64_t offset,
                 std::int64_t count) {
    const Pipe pipe(piece);
    loff_t position = offset;
    std::int64_t copied = 0;
    while (copied < count) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(count - copied, piperound));
        ssize_t held = kernelcall(
            [&] {
                return ::splice(source.descriptor(), &position, pipe.input(), nullptr, wanted, 0);
            },
            copied, source, "cannot read: ");
        if (held < 0 || (held == 0 && copied == 0))
            return false;
        if (held == 0)
            throw endsearly(source.path());
        while (held > 0) {
            const ssize_t moved = kernelcall(
                [&] {
                    return ::splice(pipe.output(), nullptr, piece.descriptor(), nullptr,
                                    static_cast<std::size_t>(held), 0);
                },
                copied, piece, "cannot write: ");
            if (moved < 0)
                return false;
            held -= moved;
            copied += moved;
        }
    }
    return true;
}

} // namespace

bool copyinkernel(const FileHandle& source, FileHandle& piece, std::int64_t offset,
                  std::int64_t count) {
    // The piece is written from its start. When the source range starts inside a memory
    // page, every one of copy_file_range's internal 64 KiB rounds ends inside a page of the
    // piece, which made such pieces about 1.4 times as slow to write as whole-file copies; a
    // pipe of our own with 1 MiB rounds makes those partly written pages rare.
    if (offset % ::sysconf(_SC_PAGESIZE) == 0)
        return copyrange(source, piece, offset, count);
    return splicerange(source, piece, offset, count);
}
