// The checks of the split settings, in their fixed order, and the plan.
#pragma once

#include "engine/planoutputs.h"
#include "engine/splitstate.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Size mode: the size of one piece in kilobytes. Number mode: the number of pieces.
enum class split_mode { size, number };

// The inputs of the window that a refusal can mark or focus.
enum class split_input { size, number, source, pieces };

// The split settings as the window holds them, texts untrimmed (UTF-8).
struct split_settings {
    split_mode mode = split_mode::size;
    std::string size_text;
    std::string number_text;
    std::string source_path;
    std::string pieces_path;
};

// An accepted plan; lastsize is the size of the last piece as the confirmation shows it;
// outputs lists every file the run writes (with the join script; see plan_outputs).
struct split_plan {
    double filesize = 0;
    double partsize = 0;
    double partcount = 0;
    double lastsize = 0;
    std::vector<split_output> outputs;
};

// Takes the source path, the pieces path and a plan's numbers; gives the plan with its
// outputs, unchecked, for a caller that has the numbers from elsewhere (lastsize as in
// number mode).
split_plan plan_of(std::string_view source_path, std::string_view pieces_path, double partsize,
                   double partcount, double filesize);

// Settings that cannot be split: the refusal's number (1 to 18), its message (lines joined
// by "\r\n"), the inputs to mark and to focus, and the source length once it was obtained.
struct Refusal {
    int number = 0;
    std::string message;
    std::vector<split_input> marked;
    std::optional<split_input> focus;
    std::optional<double> filesize;
};

// The source length could not be obtained (no such file, no regular file, no access).
struct plan_failure {
    std::string reason;
};

using plan_outcome = std::variant<split_plan, Refusal, plan_failure>;

// Takes the path of a file; gives true when it is a join script that this program wrote (a
// regular file whose second line is join_script_mark), which a run may replace; false for
// anything else, a missing file included.
bool is_own_join_script(const std::filesystem::path& path);

// Takes the settings and the folder of the outputs (the window's current folder; relative: to
// the current one); checks them in their fixed order against the source file and that
// folder, and gives the plan, a refusal or a failure. Only a plan is stored in state
// (filesize, partsize, partcount). Throws nothing.
plan_outcome makeplan(const split_settings& settings, split_state& state,
                      const std::filesystem::path& folder = ".");
