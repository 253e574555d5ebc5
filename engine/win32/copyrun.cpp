// Win32 mechanism only: the run's pieces kept open, then each flushed to the disk.
#include "engine/copyrun.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <windows.h>

namespace {

// Threads that flush the pieces side by side: enough for the disk to take several flushes
// at once, few enough to start quickly.
constexpr std::size_t flush_threads = 8;

} // namespace

copy_run_context::~copy_run_context() = default;

// Windows' cache manager writes a file's dirty pages behind by itself and offers no call that
// starts the write-back of a byte range, so the pieces wait for the final flush.
void copy_run_context::write_behind(const opened_file&, std::int64_t) {}

// Windows reserves no space (reserve_piece_space): the pieces grow as they are written.
bool copy_run_context::reservation_pays(const opened_file&) {
    return false;
}

void copy_run_context::keep_piece(opened_file piece, std::int64_t) {
    kept_.push_back(std::move(piece));
}

// Windows gives a program no flush of a folder's names; the renames into place write
// themselves through (MOVEFILE_WRITE_THROUGH), and every file is on the disk before them.
void copy_run_context::flush_names(const run_folder_lock&) {}

void copy_run_context::force_kept_pieces_to_disk() {
    // Windows has no flush of a whole file system to a program without the right to open
    // its volume, so every piece is flushed on its own. One flush after another cost a
    // 20 KB split in 200 pieces a third of its time under Wine, each waiting for the disk
    // alone: a few threads flush them side by side, so that the disk takes several at once,
    // while the events keep running here each frame.
    std::vector<DWORD> errors(kept_.size(), ERROR_SUCCESS);
    std::atomic<std::size_t> next{0};
    const auto flush_next = [this, &errors, &next] {
        for (std::size_t i = next++; i < kept_.size(); i = next++)
            if (!::FlushFileBuffers(HANDLE(kept_[i].native_file_handle())))
                errors[i] = ::GetLastError();
    };
    std::vector<std::future<void>> flushers;
    for (std::size_t i = 0; i < std::min(kept_.size(), flush_threads); ++i)
        flushers.push_back(std::async(std::launch::async, flush_next));
    for (std::future<void>& flusher : flushers) {
        while (flusher.wait_for(pump_frame_length) != std::future_status::ready)
            pump_events();
        flusher.get();
    }
    for (std::size_t i = 0; i < kept_.size(); ++i)
        if (errors[i] != ERROR_SUCCESS)
            throw file_action_failure(kept_[i].path(), file_action::flush,
                                      windows_error_text(errors[i]));
    between_rounds();
}
