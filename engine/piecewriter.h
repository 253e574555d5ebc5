// The piece writer: one byte range of the open source into one piece file.
#pragma once

#include "engine/copyrun.h"
#include "engine/filefailure.h"
#include "engine/filehandle.h"
#include "engine/planoutputs.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Size of the block in which the portable copy moves a piece's bytes.
inline constexpr std::int64_t piece_block = 64001;

// A run reads its source whole, once, and writes each piece from those bytes with one write
// when the source is at most whole_source_limit long (well within the engine's memory bound)
// and no piece is longer than small_piece_limit: a piece within one memory page shares no
// page with the source, so the kernel's copy only adds calls (two splice calls a piece).
inline constexpr std::int64_t whole_source_limit = 256 << 10;
inline constexpr std::int64_t small_piece_limit = 4096;

// Takes the open source (see open_source_file), a piece file, an inclusive range of 1-based
// byte positions (1 <= first <= last + 1 <= source length + 1) and the run's copies; creates
// the piece anew holding exactly those bytes of the source, the space of a piece longer than
// one block of its file system reserved first where that is offered, and hands it to the
// run, which flushes it to the disk at its end. Uses the kernel's in-place copy where it is
// offered and blocks of 64001 bytes otherwise; between the rounds of a long piece the run's
// event pump may run. Throws severe_failure naming the file when the source cannot be read or
// ends before last, when the piece cannot be written (its space included), and when the
// piece is the source itself, a symbolic link or no regular file (which are then left as
// they are).
void writepart(const opened_file& source, const std::filesystem::path& piece, std::int64_t first,
               std::int64_t last, copy_run_context& run);

// The same for one piece on its own, on the disk when the call returns.
void writepart(const opened_file& source, const std::filesystem::path& piece, std::int64_t first,
               std::int64_t last);

// Takes the open source, its length and the length of its longest piece; gives all its
// bytes, read from its start, when both are within the limits above, else nothing. Throws
// severe_failure naming the source when it cannot be read or ends before that length.
std::optional<std::string> small_source_bytes(const opened_file& source, std::int64_t length,
                                              std::int64_t longest_piece);

// Takes a piece file that does not exist yet (an entry of the run's scratch folder), the
// piece's bytes as read from the source and the run's copies; creates the piece with one
// write of those bytes and no reservation, and hands it to the run. Throws severe_failure
// naming the piece when it exists already or cannot be written.
void writepart_from(const std::filesystem::path& piece, std::string_view bytes,
                    copy_run_context& run);

// Takes the open source, the pieces' files and their ranges (as writepart takes them), a
// number of workers (see side_by_side_workers) and the run's copies; writes every piece as
// writepart does, but copies them side by side on that many workers while this thread lets
// the run's events run every frame and calls finished(k) whenever k pieces are done, and
// hands them to the run in piece order. Throws severe_failure naming the file as writepart
// does; a piece that fails stops the others' copies.
void writeparts_side_by_side(const opened_file& source,
                             const std::vector<std::filesystem::path>& pieces,
                             const std::vector<piece_range>& ranges, int workers,
                             copy_run_context& run, const std::function<void(int)>& finished);
