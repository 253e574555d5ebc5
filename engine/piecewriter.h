// The piece writer: one byte range of the open source into one piece file.
#pragma once

#include "engine/filefailure.h"
#include "engine/filehandle.h"

#include <cstdint>
#include <filesystem>

// Size of the block in which the portable copy moves a piece's bytes.
inline constexpr std::int64_t pieceblock = 64001;

// Takes the open source (see open_source_file), a piece file and an inclusive range of
// 1-based byte positions (1 <= first <= last + 1 <= source length + 1); creates the piece
// anew holding exactly those bytes of the source. Uses the kernel's in-place copy where it
// is offered and blocks of 64001 bytes otherwise. Throws SevereFailure naming the file when
// the source cannot be read or ends before last, when the piece cannot be written, and when
// the piece is the source itself, a symbolic link or no regular file (which are then left
// as they are).
void writepart(const FileHandle& source, const std::filesystem::path& piece, std::int64_t first,
               std::int64_t last);
