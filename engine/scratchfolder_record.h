// The record that a scratch folder keeps of its placement, and what a later run makes of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A placement moves every old file of a target name into the scratch folder ("o" and the
// entry's number), then every new entry (its number) to its target name. The record is
// written, and flushed, before the first of these moves: it names the targets in entry
// order and says whether all the old files are aside and the new ones are being placed. Each
// move is one rename, so where the files stand tells how far the placement went.
struct scratch_record {
    bool placing = false;
    std::vector<std::string> targets; // file names in the outputs' folder, entry order
};

// The name of the record in its scratch folder.
constexpr std::string_view scratch_record_name = "record";
// The offset of the byte that says whether the new entries are being placed.
constexpr std::size_t scratch_record_phase_offset = 22;

// Takes a record; gives its text.
std::string scratch_record_text(const scratch_record& record);
// Takes a file's text; gives the record it holds, or nothing when it holds none (cut short
// by the end of a run, or not ours).
std::optional<scratch_record> read_scratch_record(std::string_view text);

// Where one output stands: its new entry in the scratch folder, the old file of its name
// moved aside there, and a file under its target name.
struct output_whereabouts {
    bool new_aside = false;
    bool old_aside = false;
    bool target_present = false;
};

// What a later run does with a scratch folder whose run has ended.
enum class scratch_outcome { complete, roll_back };

// One rename of a recovery or a roll-back; the scratch folder is emptied after the last.
struct scratch_move {
    enum class place { new_entry, old_entry, target } from, to;
    int entry;
};

// Takes a record (or nothing) and where each of its targets stands; gives the outcome: the
// placement is completed when it had begun placing new entries and every new entry is still
// there, either aside with its target name free or placed; otherwise everything is put back
// as it was, and a file of another program under a name that was free stays.
scratch_outcome scratch_outcome_of(const std::optional<scratch_record>& record,
                                   const std::vector<output_whereabouts>& where);

// Takes an outcome and where each target stands; gives the renames that bring it about, in
// order. Gives nothing when some file stands in the way (such as a new file of another
// program under a target name whose old file is to come back).
std::optional<std::vector<scratch_move>>
scratch_moves_for(scratch_outcome outcome, const std::vector<output_whereabouts>& where);
