// The in-kernel copy of one byte range into a piece.
#pragma once

#include "engine/copyrun.h"
#include "engine/filehandle.h"

#include <cstdint>

// Takes the open source and piece, a 0-based offset in the source, a byte count and the
// run's copies; copies those bytes to the piece's position inside the kernel, in rounds
// between which the run may pump events and sends the bytes towards the disk. Gives false
// when the kernel declines, or copies nothing, before any byte was copied; throws
// file_failure naming the file on any other failure.
bool copy_in_kernel(const opened_file& source, opened_file& piece, std::int64_t offset,
                    std::int64_t count, copy_run_context& run);
