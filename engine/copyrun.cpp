// The shared pipe, the paced event pump and the write-behind of one run's copies.
#include "engine/copyrun.h"

#include "engine/filefailure.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes that one round of the pipe copy moves: the largest pipe that an unprivileged
// process may ask for by default.
constexpr int pipe_round_bytes = 1 << 20;

// Takes the error of a sync_file_range call; gives true when it only means that the file
// system does not offer it, so that the flush at the end does all the work.
bool write_back_not_offered(int errornumber) {
    return errornumber == EINVAL || errornumber == ENOSYS || errornumber == ESPIPE ||
           errornumber == EOPNOTSUPP;
}

} // namespace

copy_run_context::copy_run_context(std::function<void()> pump)
    : pump_(std::move(pump)), last_pump_(std::chrono::steady_clock::now()) {}

copy_run_context::~copy_run_context() {
    drop_splice_pipe();
}

void copy_run_context::pump_events() {
    if (pump_)
        pump_();
    last_pump_ = std::chrono::steady_clock::now();
}

void copy_run_context::between_rounds() {
    if (std::chrono::steady_clock::now() - last_pump_ >= pump_frame_length)
        pump_events();
}

std::pair<int, int> copy_run_context::splice_pipe(const FileHandle& piece) {
    if (pipe_ends_[0] < 0) {
        if (::pipe2(pipe_ends_, O_CLOEXEC) != 0) {
            pipe_ends_[0] = pipe_ends_[1] = -1;
            throw FileFailure(piece.path(), "cannot copy into: " + systemreason(errno));
        }
        // A larger pipe means fewer rounds; when it is refused, the default still works.
        ::fcntl(pipe_ends_[1], F_SETPIPE_SZ, pipe_round_bytes);
    }
    return {pipe_ends_[0], pipe_ends_[1]};
}

void copy_run_context::drop_splice_pipe() {
    for (int& end : pipe_ends_) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void copy_run_context::write_behind(const FileHandle& piece, std::int64_t written) {
    if (piece.descriptor() != current_descriptor_) {
        current_descriptor_ = piece.descriptor();
        current_gathered_ = 0;
    }
    if (written > current_gathered_) {
        gathered_.push_back(
            {piece.descriptor(), piece.path(), current_gathered_, written - current_gathered_});
        gathered_bytes_ += written - current_gathered_;
        current_gathered_ = written;
    }
    // Small pieces gather into one window: a write-back started for each would cost more
    // than it saves.
    if (gathered_bytes_ >= write_behind_window)
        start_write_backs();
}

void copy_run_context::keep_piece(FileHandle piece, std::int64_t length) {
    write_behind(piece, length);
    current_descriptor_ = -1;
    kept_.push_back(std::move(piece));
}

void copy_run_context::flush_pieces() {
    if (kept_.empty())
        return;
    // One flush of the pieces' file system: measured faster than one fdatasync for each
    // piece, which costs a flush of the disk's cache every time. It reports every write-back
    // error on that file system since the first piece was opened.
    if (::syncfs(kept_.front().descriptor()) != 0)
        throw FileFailure(kept_.front().path().parent_path(),
                          "cannot write the pieces to the disk: " + systemreason(errno));
    for (FileHandle& piece : kept_)
        piece.close();
    kept_.clear();
    gathered_.clear();
    sent_.clear();
    gathered_bytes_ = sent_bytes_ = 0;
}

void copy_run_context::start_write_backs() {
    for (const write_back_range& range : gathered_) {
        if (::sync_file_range(range.descriptor, range.offset, range.length,
                              SYNC_FILE_RANGE_WRITE) != 0) {
            if (write_back_not_offered(errno))
                continue;
            throw FileFailure(range.path, "cannot write to the disk: " + systemreason(errno));
        }
        sent_.push_back(range);
        sent_bytes_ += range.length;
    }
    gathered_.clear();
    gathered_bytes_ = 0;
    // Waiting for the oldest bytes keeps the dirty pages few and the final flush short, so
    // that no single wait holds the window still for long.
    while (sent_bytes_ > write_behind_limit) {
        wait_write_back(sent_.front());
        sent_bytes_ -= sent_.front().length;
        sent_.pop_front();
    }
}

void copy_run_context::wait_write_back(const write_back_range& range) {
    const unsigned flags =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(range.descriptor, range.offset, range.length, flags) != 0 &&
        !write_back_not_offered(errno))
        throw FileFailure(range.path, "cannot write to the disk: " + systemreason(errno));
}
