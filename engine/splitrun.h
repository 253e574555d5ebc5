#pragma once

#include "engine/filefailure.h"
#include "engine/splitstate.h"

#include <cstdint>
#include <functional>
#include <string_view>

// The calls by which a split run reports to the window: piece and bar take the 1-based
// number of the piece and the piece count; pump lets pending window events run. Any of them
// may be empty.
struct SplitReports {
    std::function<void(int k, int n)> piece;
    std::function<void(int k, int n)> bar;
    std::function<void()> pump;
};

// An inclusive range of 1-based byte positions of the source.
struct PieceRange {
    std::int64_t first = 1;
    std::int64_t last = 0;
};

// Takes a piece's 0-based index, the piece count, the piece size and the source length;
// gives the piece's range: it ends at partsize x (index + 1) taken to the nearest integer
// (ties to even), the last piece at the end of the source, and starts after the one before.
PieceRange piecerange(int index, int count, double partsize, std::int64_t filesize);

// Takes the source path, the pieces path and the plan; writes the pieces B.0 ... B.(N-1) and
// the join batch file S.bat into the current folder, B and S being the base names of the two
// paths. Leaves in state the run's plan and folder, partindex = N - 1, piecename = B,
// basename = S and the batch file's text. Throws SevereFailure (naming the file and the
// reason) on any failure: when the folder is locked by another run, when the source is no
// regular file of the planned length or changes during the run, when an output name is the
// source, a link or no regular file, and when a write fails. Every output is written aside
// (see ScratchFolder) and put in place only once all are whole, so a run that fails or is
// stopped leaves no output of its own; a batch file S.bat of an earlier run is removed
// first, other files of an earlier run stay as they were.
// Beside S.bat it writes S.sh, the join script for POSIX shells, from the SHA-256 of every
// piece (left in state.piece_sha256_hashes); only the benchmark passes with_shell_script =
// false, to measure what the hashes cost.
void splitfile(std::string_view sourcepath, std::string_view piecespath, double partsize,
               double partcount, double filesize, SplitState& state, const SplitReports& reports,
               bool with_shell_script = true);

// Takes a path; sets state.basename to its base name character by character, letting
// pending events run through pump (if any) after each character.
void getfilename(std::string_view tempname, SplitState& state, const std::function<void()>& pump);

// Takes the state of a completed run; writes its batch file anew, whole: the run's lines, the
// line that stops unless the joined file is complete, a "del " line for every piece and the
// line that deletes the batch file; and its S.sh anew, with the lines that delete the pieces
// and the script after the join. Throws FileFailure naming the file; both files are then
// left as they were.
void appendbatch(const SplitState& state);
