// The scratch folder's record as text, and the moves that complete or undo its placement.
#include "engine/scratchfolder_record.h"

#include <algorithm>

namespace {

constexpr std::string_view record_heading = "vodadu scratch record\n";
constexpr std::string_view record_end = "end\n";

// The placing step overwrites the single byte at this offset in the written file, so a heading of
// another length would put the "P" over the wrong byte.
static_assert(record_heading.size() == scratch_record_phase_offset);

} // namespace

std::string scratch_record_text(const scratch_record& record) {
    std::string text(record_heading);
    // Both phases take one letter and a newline, so changing that letter alone turns one valid
    // record into the other.
    text += record.placing ? "P\n" : "A\n";
    for (const std::string& target : record.targets)
        text += target + "\n";
    return text + std::string(record_end);
}

std::optional<scratch_record> read_scratch_record(std::string_view text) {
    // The end line shows that the record was written whole. The heading cannot overlap it, so both
    // can be cut off below.
    if (!text.starts_with(record_heading) || !text.ends_with(record_end))
        return std::nullopt;
    text.remove_prefix(record_heading.size());
    text.remove_suffix(record_end.size());
    scratch_record record;
    if (text.starts_with("P\n"))
        record.placing = true;
    else if (!text.starts_with("A\n"))
        return std::nullopt;
    text.remove_prefix(2);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // An empty name or a last line without its newline rejects the whole record, not just that
        // name.
        if (end == 0 || end == std::string_view::npos)
            return std::nullopt;
        record.targets.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return record;
}

scratch_outcome scratch_outcome_of(const std::optional<scratch_record>& record,
                                   const std::vector<output_whereabouts>& where) {
    // Each new entry in one place or the other: an entry still aside with a file under its
    // name means another program's file there, which a completion would replace.
    const bool whole = std::all_of(where.begin(), where.end(), [](const output_whereabouts& w) {
        return w.new_aside != w.target_present;
    });
    return record && record->placing && whole ? scratch_outcome::complete
                                              : scratch_outcome::roll_back;
}

std::optional<std::vector<scratch_move>>
scratch_moves_for(scratch_outcome outcome, const std::vector<output_whereabouts>& where) {
    using place = scratch_move::place;
    std::vector<scratch_move> moves;
    const int count = static_cast<int>(where.size());
    if (outcome == scratch_outcome::complete) {
        for (int i = 0; i < count; ++i) {
            const output_whereabouts& w = where[static_cast<std::size_t>(i)];
            // With all three files present the target has nowhere to go; giving up here leaves
            // every file unmoved, since the moves are only listed so far.
            if (w.new_aside && w.target_present && w.old_aside)
                return std::nullopt;
            if (w.new_aside && w.target_present)
                moves.push_back({place::target, place::old_entry, i});
        }
        // An entry already placed is no longer aside and gets no move, so a completion cut short
        // can be taken up again.
        for (int i = 0; i < count; ++i)
            if (where[static_cast<std::size_t>(i)].new_aside)
                moves.push_back({place::new_entry, place::target, i});
        return moves;
    }
    // A new entry gone from the scratch folder is the file under its target name.
    for (int i = 0; i < count; ++i) {
        const output_whereabouts& w = where[static_cast<std::size_t>(i)];
        // This frees the target name first, as the renames refuse to replace. For {false, true,
        // true} the target goes back to the new entry, then the old file to the target.
        if (!w.new_aside && w.target_present)
            moves.push_back({place::target, place::new_entry, i});
    }
    for (int i = 0; i < count; ++i) {
        const output_whereabouts& w = where[static_cast<std::size_t>(i)];
        // These flags predate the moves listed above. With the new entry still aside, the file at
        // the target is not ours and blocks the old one's return.
        if (w.old_aside && w.target_present && w.new_aside)
            return std::nullopt;
        if (w.old_aside)
            moves.push_back({place::old_entry, place::target, i});
    }
    return moves;
}
