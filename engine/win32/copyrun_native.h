// Win32 mechanism only: the system's part of a copy run (what its copies and flush can do).
#pragma once

// The system's part of a copy_run_context: the run's pieces are kept in its neutral part
// until the flush, so that only what the system can do is told here.
class native_copy_run {
public:
    // Windows copies no byte range between two open files inside the kernel, so its pieces
    // are copied on the run's thread only...
    static constexpr bool copies_ranges_in_kernel = false;
    // ... and it flushes every piece on its own, so a failed flush is told by its piece.
    static constexpr bool flush_failure_names_piece = true;
};
