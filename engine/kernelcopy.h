#pragma once

#include "engine/filehandle.h"

#include <cstdint>

// Takes the open source and piece, a 0-based offset in the source and a byte count; copies
// those bytes to the piece's position inside the kernel. Gives false when the kernel declines,
// or copies nothing, before any byte was copied; throws FileFailure naming the file on any other
// failure.
bool copyinkernel(const FileHandle& source, FileHandle& piece, std::int64_t offset,
                  std::int64_t count);
