// Linux mechanism only: the in-kernel copy of a byte range (copy_file_range, splice).
#include "engine/kernelcopy.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes that one round of either copy moves at most; a piece's rounds end where the pump and
// the write-behind may run.
constexpr std::int64_t pipe_round_bytes = 1 << 20;
constexpr std::int64_t range_round_bytes = copy_run_context::write_behind_window;

// Takes the error of an in-kernel copy made before any byte was copied; gives true when it
// means that this copy is not offered for these files, so that another way can do it. The
// list is the one that the field's copy tools (coreutils' cp) go on after.
bool kernel_declines(int error_number) {
    switch (error_number) {
    case ENOSYS:     // a kernel without the call
    case ENOTTY:     // a file system without it, answered as an unknown request
    case EOPNOTSUPP: // a file system without it
    case EINVAL:     // files or offsets that it does not take (a FUSE or network file system)
    case EBADF:      // a descriptor that it does not take (an append-only piece)
    case EXDEV:      // copy_file_range between two file systems (local disk onto a stick)
    case ETXTBSY:    // a file in use as swap
    case EPERM:      // a seccomp filter of a container or sandbox, or a file system's refusal
    case EACCES:     // the same, from a security module
    case ENOENT:     // CIFS, for a file that is there
        return true;
    default:
        return false;
    }
}

// Takes one in-kernel copy call, the bytes the piece holds so far, and the file and the call
// that name a failure; makes the call again while it is interrupted. Gives the bytes it
// moved, or -1 when the kernel declines before any byte reached the piece.
template <typename Call>
ssize_t kernel_call(const Call& call, std::int64_t copied, const opened_file& file,
                    file_action failing) {
    while (true) {
        const ssize_t moved = call();
        if (moved >= 0)
            return moved;
        if (errno == EINTR)
            continue;
        if (copied == 0 && kernel_declines(errno))
            return -1;
        throw file_action_failure(file.path(), failing, system_reason(errno));
    }
}

// Takes both files, the 0-based offset, the byte count and the run's copies; copies them
// with copy_file_range. Gives false when the kernel declines before any byte was copied.
bool copy_range(const opened_file& source, opened_file& piece, std::int64_t offset,
                std::int64_t count, copy_run_context& run) {
    loff_t position = offset;
    std::int64_t copied = 0;
    while (copied < count) {
        if (copied > 0) {
            run.write_behind(piece, copied);
            run.between_rounds();
        }
        const auto wanted = static_cast<std::size_t>(std::min(count - copied, range_round_bytes));
        const ssize_t moved = kernel_call(
            [&] {
                return ::copy_file_range(source.descriptor(), &position, piece.descriptor(),
                                         nullptr, wanted, 0);
            },
            copied, piece, file_action::copy_into);
        // Some file systems copy nothing without an error; the block path then does it,
        // and still finds a source that has really become shorter.
        if (moved < 0 || (moved == 0 && copied == 0))
            return false;
        if (moved == 0)
            throw ends_early(source.path());
        copied += moved;
    }
    return true;
}

// Takes both files, the 0-based offset, the byte count and the run's copies; moves them
// through the run's pipe with splice, up to 1 MiB a round. Gives false when the kernel
// declines before any byte reached the piece.
bool splice_range(const opened_file& source, opened_file& piece, std::int64_t offset,
                  std::int64_t count, copy_run_context& run) {
    const std::pair<int, int> pipe = run.splice_pipe(piece);
    const int pipe_output = pipe.first, pipe_input = pipe.second;
    loff_t position = offset;
    std::int64_t copied = 0;
    while (copied < count) {
        if (copied > 0) {
            run.write_behind(piece, copied);
            run.between_rounds();
        }
        const auto wanted = static_cast<std::size_t>(std::min(count - copied, pipe_round_bytes));
        ssize_t held = kernel_call(
            [&] {
                return ::splice(source.descriptor(), &position, pipe_input, nullptr, wanted, 0);
            },
            copied, source, file_action::read);
        if (held < 0 || (held == 0 && copied == 0))
            return false;
        if (held == 0)
            throw ends_early(source.path());
        while (held > 0) {
            const ssize_t moved = kernel_call(
                [&] {
                    return ::splice(pipe_output, nullptr, piece.descriptor(), nullptr,
                                    static_cast<std::size_t>(held), 0);
                },
                copied, piece, file_action::write);
            if (moved < 0) {
                // The bytes still in the pipe must not reach the next piece.
                run.drop_splice_pipe();
                return false;
            }
            held -= moved;
            copied += moved;
        }
    }
    return true;
}

} // namespace

bool copy_in_kernel(const opened_file& source, opened_file& piece, std::int64_t offset,
                    std::int64_t count, copy_run_context& run) {
    // The piece is written from its start. When the source range starts inside a memory
    // page, every one of copy_file_range's internal 64 KiB rounds ends inside a page of the
    // piece, which made such pieces about 1.4 times as slow to write as whole-file copies; a
    // pipe of our own with 1 MiB rounds makes those partly written pages rare. Where
    // copy_file_range declines (between two file systems above all), the pipe does it too:
    // the 64001-byte blocks were 1.45 times as slow onto ext4 and 1.69 times onto exFAT.
    copy_run_context::declined_copies& declined = run.declined;
    if (!declined.copy_file_range && offset % ::sysconf(_SC_PAGESIZE) == 0) {
        if (copy_range(source, piece, offset, count, run))
            return true;
        declined.copy_file_range = true;
    }
    if (!declined.splice) {
        if (splice_range(source, piece, offset, count, run))
            return true;
        declined.splice = true;
    }
    return false;
}
