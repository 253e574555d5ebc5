// What the piece copies of one split run share: one pipe for the splice path, the event
// pump that a long copy lets run between its rounds, and the pieces on their way to the disk.
#pragma once

#include "engine/filehandle.h"
// The system's part: native_copy_run, from the system's folder.
#include "copyrun_native.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One run's copies, piece after piece. The pieces' bytes are sent towards the disk while
// later ones are copied, a window at a time, with at most write_behind_limit bytes not yet
// known to be written; flush_pieces forces them all to the disk: a run is done only when its
// pieces are on the disk, and a write-back error (or a failed close) fails it. On Windows
// every piece stays open until then; on Linux, whose flush covers closed files, a piece is
// closed once its bytes are on their way. Its system's part (native_copy_run) tells
// copies_ranges_in_kernel (pieces may be copied inside the kernel on workers) and
// flush_failure_names_piece (a failed flush names its piece, not the pieces' folder), and holds
// the system's own state of the copies and the write-behind.
class copy_run_context : public native_copy_run {
public:
    // Least run time between two event pumps from inside a copy: one frame at 60 Hz.
    static constexpr std::chrono::milliseconds pump_frame_length{16};
    // The copy sends the pieces' bytes towards the disk in windows of this size...
    static constexpr std::int64_t write_behind_window = 4 << 20;
    // ... and waits (pumping) while more than this is on its way.
    static constexpr std::int64_t write_behind_limit = 32 << 20;

    // Takes the run's event pump (maybe empty).
    explicit copy_run_context(std::function<void()> pump = {});
    copy_run_context(const copy_run_context&) = delete;
    copy_run_context& operator=(const copy_run_context&) = delete;
    ~copy_run_context();

    // Takes the run's source; gives its status, taken at the first call only: every piece
    // is checked against it. Throws file_failure naming the source.
    const open_file_status& source_status(const opened_file& source);

    // Set once a piece's create has been slow (a FAT32 stick through FUSE): the later ones
    // are made on the file call thread (filecallthread.h) while the run pumps.
    bool creates_slow = false;

    // Takes a piece of the run; gives true when reserving a piece's space first pays on its
    // file system, which is asked for the first piece only.
    bool reservation_pays(const opened_file& piece);

    // Lets pending events run now; the next frame starts.
    void pump_events();
    // Between two rounds of a copy: lets pending events run when a frame has passed since
    // they last did.
    void between_rounds();
    // Gives how long a wait may last before the next pump is due: the rest of the frame,
    // rounded up, at least 1 ms.
    std::chrono::milliseconds rest_of_frame() const;

    // Takes the piece being written and how many bytes it holds now; sends them towards
    // the disk once a window has gathered (on Windows its cache manager does that by itself).
    // Throws file_failure naming a piece on a write-back error.
    void write_behind(const opened_file& piece, std::int64_t written);
    // Takes a file of the run written whole (a piece, the batch file) and its length; keeps
    // it open for flush_pieces. Throws file_failure naming a piece on a write-back error.
    void keep_piece(opened_file piece, std::int64_t length);
    // Takes the run's folder lock; forces the folder's new names (the renames into place) to
    // the disk, pumping meanwhile. Throws severe_failure naming the folder.
    void flush_names(const run_folder_lock& lock);
    // Forces every kept file to the disk and closes it. Throws file_failure naming the
    // pieces' folder (on Windows, the piece) when their bytes could not be written.
    void flush_pieces();

private:
    // Forces every kept file to the disk, pumping meanwhile (given by each system). Throws
    // file_failure as flush_pieces does.
    void force_kept_pieces_to_disk();

    std::function<void()> pump_;
    std::chrono::steady_clock::time_point last_pump_;
    std::optional<open_file_status> source_status_;
    std::optional<bool> reservation_pays_;
    std::vector<opened_file> kept_;
};
