// The pieces of one run's copies on Windows: kept open, then each flushed to the disk.
#include "engine/copyrun.h"

#include "engine/filefailure.h"

#include <future>
#include <windows.h>

copy_run_context::~copy_run_context() = default;

// Windows' cache manager writes a file's dirty pages behind by itself and offers no call that
// starts the write-back of a byte range, so the pieces wait for the final flush.
void copy_run_context::write_behind(const FileHandle&, std::int64_t) {}

void copy_run_context::keep_piece(FileHandle piece, std::int64_t) {
    kept_.push_back(std::move(piece));
}

// Windows gives a program no flush of a folder's names; the renames into place write
// themselves through (MOVEFILE_WRITE_THROUGH), and every file is on the disk before them.
void copy_run_context::flush_names(const RunFolderLock&) {}

void copy_run_context::flush_pieces() {
    // Windows has no flush of a whole file system to a program without the right to open
    // its volume, so every piece is flushed on its own. A flush waits for the disk, which
    // takes long with nothing written behind before, so it runs on a thread of its own while
    // the events keep running here each frame.
    for (const FileHandle& piece : kept_) {
        const HANDLE handle = HANDLE(piece.native_file_handle());
        std::future<DWORD> flushed = std::async(std::launch::async, [handle] {
            return ::FlushFileBuffers(handle) ? DWORD(ERROR_SUCCESS) : ::GetLastError();
        });
        while (flushed.wait_for(pump_frame_length) != std::future_status::ready)
            pump_events();
        if (const DWORD error = flushed.get(); error != ERROR_SUCCESS)
            throw FileFailure(piece.path(),
                              "cannot write to the disk: " + windows_error_text(error));
        between_rounds();
    }
    for (FileHandle& piece : kept_)
        piece.close();
    kept_.clear();
}
