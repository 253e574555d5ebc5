// Linux mechanism only: the run's splice pipe, and its pieces sent towards the disk and flushed.
#include "engine/copyrun.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Bytes that one round of the pipe copy moves: the largest pipe that an unprivileged
// process may ask for by default.
constexpr int pipe_round_bytes = 1 << 20;

// Takes the run, its waiter and a byte count; waits, pumping events each frame, until no more
// than that many bytes wait for the disk (0: until the waiter is done). Throws file_failure on
// its failure.
void wait_for_disk(copy_run_context& run, write_back_waiter& waiter, std::int64_t bytes) {
    while (true) {
        if (waiter.wait_until_at_most(bytes, run.rest_of_frame()))
            break;
        run.between_rounds();
    }
    if (const auto failed = waiter.failure())
        throw file_failure(failed->first, failed->second);
}

} // namespace

copy_run_context::~copy_run_context() {
    drop_splice_pipe();
    // The waiter stops before the kept pieces, whose files it may still be flushing, close.
    waiter_.reset();
}

std::pair<int, int> native_copy_run::splice_pipe(const opened_file& piece) {
    if (pipe_ends_[0] < 0) {
        if (::pipe2(pipe_ends_, O_CLOEXEC) != 0) {
            pipe_ends_[0] = pipe_ends_[1] = -1;
            throw file_action_failure(piece.path(), file_action::copy_into, system_reason(errno));
        }
        // A larger pipe means fewer rounds; when it is refused, the default still works.
        ::fcntl(pipe_ends_[1], F_SETPIPE_SZ, pipe_round_bytes);
    }
    return {pipe_ends_[0], pipe_ends_[1]};
}

void native_copy_run::drop_splice_pipe() {
    for (int& end : pipe_ends_) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

bool copy_run_context::reservation_pays(const opened_file& piece) {
    if (!reservation_pays_) {
        // A memory file system fills every page of a reservation with zeros before the copy
        // writes it again: on a tmpfs that took as long as the copy of the piece, with no
        // pump meanwhile. It has no blocks to keep together, and the run's free-space check
        // has found room. Where the file system cannot be told, the reservation is made.
        struct statfs system {};
        reservation_pays_ = ::fstatfs(piece.descriptor(), &system) != 0 ||
                            (system.f_type != TMPFS_MAGIC && system.f_type != RAMFS_MAGIC);
    }
    return *reservation_pays_;
}

// Pieces after which the gathered ones are sent towards the disk, whatever their bytes.
constexpr std::size_t write_behind_pieces = 4;

void copy_run_context::write_behind(const opened_file& piece, std::int64_t written) {
    if (piece.descriptor() != current_descriptor_) {
        current_descriptor_ = piece.descriptor();
        current_gathered_ = 0;
    }
    if (written > current_gathered_) {
        // A piece's rounds join into one range: started one round at a time, the disk got
        // requests of one round (1 MiB on the splice path) and took the whole run longer.
        if (!gathered_.empty() && gathered_.back().descriptor == piece.descriptor())
            gathered_.back().length = written - gathered_.back().offset;
        else
            gathered_.push_back(
                {piece.descriptor(), piece.path(), current_gathered_, written - current_gathered_});
        gathered_bytes_ += written - current_gathered_;
        current_gathered_ = written;
    }
    // Small pieces gather into one window, or a few pieces: a write-back started for each
    // would cost more than it saves, but a run's tiny pieces gathered whole left every one of
    // them to the final flush, after the last (20 KB in 200 pieces took 6 % longer to the
    // disk than with four at a time sent ahead, by the waiter while later ones are written).
    if (gathered_bytes_ >= write_behind_window || gathered_.size() >= write_behind_pieces) {
        send_gathered();
        // Few dirty pages keep the final flush short.
        wait_for_disk(*this, waiter(), write_behind_limit);
    }
}

void copy_run_context::keep_piece(opened_file piece, std::int64_t length) {
    write_behind(piece, length);
    current_descriptor_ = -1;
    // The file system's flush reaches closed files too, and reports their write-back errors
    // through any file opened before them: only the first is kept open for it. The others
    // are closed on the waiter's thread once their bytes are on their way, while later
    // pieces are copied: on a FUSE file system each close is a round trip to its daemon,
    // which 190 of them after the last piece made 45 ms longer.
    if (kept_.empty()) {
        kept_.push_back(std::move(piece));
        return;
    }
    closing_.push_back(std::move(piece));
    if (gathered_.empty())
        hand_over_closing();
}

void copy_run_context::force_kept_pieces_to_disk() {
    if (kept_.empty())
        return;
    // The bytes not yet sent go with the flush: one call for all rather than two a range.
    gathered_.clear();
    gathered_bytes_ = 0;
    hand_over_closing();
    // One flush of the pieces' file system: measured faster than one fdatasync for each
    // piece, which costs a flush of the disk's cache every time. It waits on the waiter's
    // thread even for a few small pieces: the flush also writes what other programs left
    // waiting on that file system, which kept a run of 20 KB from pumping for 0.2 s here.
    const opened_file& first = kept_.front();
    waiter().flush_file_system(first.descriptor(), first.path().parent_path());
    wait_for_disk(*this, waiter(), 0);
}

void native_copy_run::hand_over_closing() {
    waiter().close_files(std::move(closing_));
    closing_.clear();
}

void copy_run_context::flush_names(const run_folder_lock& lock) {
    // A folder's flush commits the file system's journal, which waits for what other
    // programs wrote meanwhile: on the waiter's thread, with the window pumped.
    const opened_file& folder = lock.folder();
    waiter().flush_file(folder.descriptor(), folder.path());
    try {
        wait_for_disk(*this, waiter(), 0);
    } catch (const file_failure& failure) {
        throw severe_failure(failure);
    }
}

write_back_waiter& native_copy_run::waiter() {
    if (!waiter_)
        waiter_.emplace();
    return *waiter_;
}

void native_copy_run::send_gathered() {
    for (const written_range& range : gathered_)
        waiter().write_range(range.descriptor, range.path, range.offset, range.length);
    gathered_.clear();
    gathered_bytes_ = 0;
    hand_over_closing();
}
