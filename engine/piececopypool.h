// Workers that copy a run's few large pieces side by side, each inside the kernel.
#pragma once

#include "engine/copyrun.h"
#include "engine/filehandle.h"
#include "engine/planoutputs.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// One piece for a worker: its open file, still empty, and its range of the source.
struct kernel_copy_job {
    opened_file* piece;
    std::int64_t offset, count;
};

// Takes every piece's range and the type of the pieces' file system (as file_system_type_of
// gives it); gives how many workers copy them side by side, or 0 when they are copied one
// after another: for many or small pieces a thread costs more than it saves on a disk of the
// kernel's own, and where the kernel copies no byte ranges (Windows) the copy cannot leave
// the run's thread. Two kinds of file system take the bytes of a whole run faster from
// several writers however small its pieces (up to a number that the pool holds open at
// once): a FUSE daemon answers one write at a time, and one copy leaves it waiting between
// two requests; a memory file system clears and fills every new page on the writer's core.
int side_by_side_workers(const std::vector<piece_range>& ranges, std::string_view file_system_type);

// Takes the open source, the pieces, the number of workers (at least 1) and the run's
// copies; copies every piece inside the kernel on a worker (the first pieces first, each
// worker taking the next piece when its own is done), each worker sending its bytes towards
// the disk itself, while this thread lets the run's events run every frame and calls
// finished(k) whenever k pieces are done. Gives, for each piece, true when the kernel
// declined its copy, which left that piece empty for another way. The first failure of a
// worker (file_failure naming the file) stops the others at their next round and is thrown
// once all have ended; a failure of the pump or of finished is thrown the same way, and
// std::system_error when not one worker can be started.
std::vector<bool> copy_side_by_side(const opened_file& source, std::span<kernel_copy_job> jobs,
                                    int workers, copy_run_context& run,
                                    const std::function<void(int finished)>& finished);
