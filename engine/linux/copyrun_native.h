// Linux mechanism only: the system's part of a copy run (its splice pipe and write-behind).
#pragma once

#include "engine/linux/writeback.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

// The system's part of a copy_run_context: the in-kernel copies, the splice pipe and the
// pieces' bytes on their way to the disk through the write-back waiter.
class native_copy_run {
public:
    // The kernel's copy of a piece may run on a worker while the run pumps...
    static constexpr bool copies_ranges_in_kernel = true;
    // ... and one flush of the file system tells no piece: the run names its folder.
    static constexpr bool flush_failure_names_piece = false;

    // The in-kernel copies that the kernel has declined for this run's files: each is tried
    // once a run, not again for every piece.
    struct declined_copies {
        bool copy_file_range = false;
        bool splice = false;
    };
    declined_copies declined;

    // Gives the pipe of the splice path (its read and its write end), made at the first call.
    // Throws file_failure naming the piece when no pipe can be made.
    std::pair<int, int> splice_pipe(const opened_file& piece);
    // Closes the pipe, which a declined splice may have left holding bytes; the next call of
    // splice_pipe makes a fresh one.
    void drop_splice_pipe();

protected:
    // Bytes of one piece written and not yet sent towards the disk.
    struct written_range {
        int descriptor;
        std::filesystem::path path;
        std::int64_t offset, length;
    };
    write_back_waiter& waiter();
    void send_gathered();
    // Gives the pieces waiting in closing_ to the waiter, whose jobs for them are all given.
    void hand_over_closing();

    int pipe_ends_[2] = {-1, -1};
    std::vector<written_range> gathered_;
    std::int64_t gathered_bytes_ = 0;
    int current_descriptor_ = -1;
    std::int64_t current_gathered_ = 0;
    // Pieces kept whose bytes are gathered and not yet sent: closed after they are.
    std::vector<opened_file> closing_;
    // Made when the first window is sent, or for the flush. Stopped by the run's destructor
    // before the pieces it waits for are closed.
    std::optional<write_back_waiter> waiter_;
};
