#pragma once

#include "engine/filefailure.h"
#include "engine/splitplan.h"
#include "engine/splitstate.h"

#include <filesystem>
#include <functional>
#include <string_view>

// The calls by which a split run reports to the window: piece and bar take the 1-based
// number of the piece and the piece count; pump lets pending window events run. Any of them
// may be empty.
struct split_reports {
    std::function<void(int k, int n)> piece;
    std::function<void(int k, int n)> bar;
    std::function<void()> pump;
};

// Takes the source path, the pieces path, the plan (of makeplan or plan_of, for those paths)
// and the folder of the outputs (relative: to the current one); writes the plan's outputs
// there: the pieces B.0 ... B.(N-1), the join batch file S.bat and the join script S.sh, B
// and S being the base names of the two paths. Leaves in state the run's plan, outputs and
// folder, partindex = N - 1, piecename = B, basename = S and the batch file's text. Throws
// severe_failure (naming the file and the reason) on any failure: when the folder is locked by
// another run, when the source is no regular file of the planned length or changes during
// the run, when an output name is the source, a link, no regular file, a file that cannot be
// replaced or a join script of another program, and when a write fails. Every output is
// written aside (see scratch_folder) and put in place in one step once all are whole, so a run
// that fails or is stopped leaves the folder as it was; what a run killed during that step
// left is completed or undone first. The join script is made from the SHA-256 of every piece
// (left in state.piece_sha256_hashes); only the benchmark passes with_shell_script = false,
// to measure what the hashes cost, and then writes no join script.
void splitfile(std::string_view source_path, std::string_view pieces_path, const split_plan& plan,
               const std::filesystem::path& folder, split_state& state,
               const split_reports& reports, bool with_shell_script = true);

// Takes a path; sets state.basename to its base name character by character, letting
// pending events run through pump (if any) after each character.
void getfilename(std::string_view tempname, split_state& state, const std::function<void()>& pump);

// Takes the state of a completed run; writes its batch file anew, whole: the run's lines, the
// line that stops unless the joined file is complete, a "del " line for every piece and the
// line that deletes the batch file; and its S.sh anew, with the lines that delete the pieces
// and the script after the join. Both are placed in one step. Throws file_failure naming the
// file; both files are then left as they were.
void appendbatch(const split_state& state);
