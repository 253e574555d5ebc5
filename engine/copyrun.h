// What the piece copies of one split run share: one pipe for the splice path, the event
// pump that a long copy lets run between its rounds, and the pieces on their way to the disk.
#pragma once

#include "engine/filehandle.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// One run's copies, piece after piece. The pieces' bytes are sent towards the disk while
// later ones are copied, with at most write_behind_limit bytes not yet known to be written,
// and every piece stays open until flush_pieces has forced it to the disk: a run is done
// only when its pieces are on the disk, and a write-back error fails it.
class copy_run_context {
public:
    // Least run time between two event pumps from inside a copy: one frame at 60 Hz.
    static constexpr std::chrono::milliseconds pump_frame_length{16};
    // The copy sends a piece's bytes towards the disk in windows of this size...
    static constexpr std::int64_t write_behind_window = 4 << 20;
    // ... and waits for the oldest windows while more than this is on its way.
    static constexpr std::int64_t write_behind_limit = 8 << 20;

    // Takes the run's event pump (maybe empty).
    explicit copy_run_context(std::function<void()> pump = {});
    copy_run_context(const copy_run_context&) = delete;
    copy_run_context& operator=(const copy_run_context&) = delete;
    ~copy_run_context();

    // Lets pending events run now; the next frame starts.
    void pump_events();
    // Between two rounds of a copy: lets pending events run when a frame has passed since
    // they last did.
    void between_rounds();

    // Gives the pipe of the splice path (its read and its write end), made at the first call.
    // Throws FileFailure naming the piece when no pipe can be made.
    std::pair<int, int> splice_pipe(const FileHandle& piece);
    // Closes the pipe, which a declined splice may have left holding bytes; the next call of
    // splice_pipe makes a fresh one.
    void drop_splice_pipe();

    // Takes the piece being written and how many bytes it holds now; sends a full window
    // towards the disk. Throws FileFailure naming a piece on a write-back error.
    void write_behind(const FileHandle& piece, std::int64_t written);
    // Takes a piece written whole and its length; sends the rest towards the disk and keeps
    // the piece open for flush_pieces. Throws FileFailure naming a piece on a write-back error.
    void keep_piece(FileHandle piece, std::int64_t length);
    // Forces every kept piece to the disk and closes it. Throws FileFailure naming the piece
    // whose bytes could not be written.
    void flush_pieces();

private:
    struct pending_write_back {
        int descriptor;
        std::filesystem::path path;
        std::int64_t offset, length;
    };
    void start_write_back(const FileHandle& piece, std::int64_t end);
    void wait_write_back(const pending_write_back& range);

    std::function<void()> pump_;
    std::chrono::steady_clock::time_point last_pump_;
    int pipe_ends_[2] = {-1, -1};
    std::vector<FileHandle> kept_;
    std::deque<pending_write_back> pending_;
    std::int64_t pending_bytes_ = 0;
    int current_descriptor_ = -1;
    std::int64_t current_sent_ = 0;
};
