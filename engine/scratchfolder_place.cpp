// The placement of a scratch folder's entries as one step, and what a later run does with the
// scratch folder of a run that ended during it; alike on every system.
#include "engine/scratchfolder.h"

#include "engine/filecallthread.h"
#include "engine/scratchfolder_record.h"
#include "engine/scratchfolder_system.h"
#include "engine/utf8path.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// Takes a scratch folder and an entry number; gives the name under which the old file of
// that entry's target waits there.
fs::path old_entry(const fs::path& scratch, int number) {
    std::string name = "o";
    name += std::to_string(number);
    return scratch / name;
}

// Takes a path; gives true when a file (or a link, or anything) of that name exists.
bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Takes a scratch folder and its targets; gives where each of them stands.
std::vector<output_whereabouts> whereabouts(const fs::path& scratch,
                                            const std::vector<fs::path>& targets) {
    std::vector<output_whereabouts> where;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const int number = static_cast<int>(i);
        where.push_back({present(scratch / std::to_string(number)),
                         present(old_entry(scratch, number)), present(targets[i])});
    }
    return where;
}

// Takes a scratch folder, its targets and a place; gives the path of that place.
fs::path path_of(const fs::path& scratch, const std::vector<fs::path>& targets,
                 scratch_move::place place, int number) {
    switch (place) {
    case scratch_move::place::new_entry:
        return scratch / std::to_string(number);
    case scratch_move::place::old_entry:
        return old_entry(scratch, number);
    case scratch_move::place::target:
        break;
    }
    return targets[static_cast<std::size_t>(number)];
}

// Takes a scratch folder, its targets, an outcome and a call between two moves (maybe
// empty); makes the moves that bring the outcome about. Gives false when a file stands in the
// way or a move fails.
bool bring_about(const fs::path& scratch, const std::vector<fs::path>& targets,
                 scratch_outcome outcome, const std::function<void()>& between = {}) {
    const auto moves = scratch_moves_for(outcome, whereabouts(scratch, targets));
    if (!moves)
        return false;
    bool no_replace_declined = false;
    for (const scratch_move& move : *moves) {
        if (move_without_replacing(path_of(scratch, targets, move.from, move.entry),
                                   path_of(scratch, targets, move.to, move.entry),
                                   no_replace_declined))
            return false;
        if (between)
            between();
    }
    return true;
}

// Takes a file; gives all its bytes, or nothing when it cannot be read or is longer than a
// record of the most outputs with the longest names.
std::optional<std::string> file_text(const fs::path& path) {
    constexpr std::int64_t longest_record = 1 << 20;
    try {
        opened_file file(path, open_intent::read_own_file);
        if (file.status().st_size > longest_record)
            return std::nullopt;
        std::string text(static_cast<std::size_t>(file.status().st_size), '\0');
        file.read_exactly(text.data(), text.size());
        return text;
    } catch (const file_failure&) {
        return std::nullopt;
    }
}

// Takes a file name of a scratch folder; gives true when the program writes files so named:
// the entries "0" ... "999", the old files "o0" ... "o999" and the record.
bool scratch_entry_name(const std::string& name) {
    const std::string digits = name.starts_with("o") ? name.substr(1) : name;
    return name == scratch_record_name ||
           (!digits.empty() && digits.size() <= 3 &&
            digits.find_first_not_of("0123456789") == std::string::npos);
}

// Takes a scratch folder; gives true when it holds an old file moved aside.
bool holds_old_file(const fs::path& scratch) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(scratch, error)) {
        const std::string name = utf8_from_path(entry.path().filename());
        if (name.starts_with("o") && scratch_entry_name(name))
            return true;
    }
    return false;
}

// Takes a folder name; gives true when it is the name of a scratch folder.
bool scratch_folder_name(const std::string& name) {
    return name.size() == 17 && name.starts_with("vodadu-") && name.ends_with(".tmp") &&
           name.substr(7, 6).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") ==
               std::string::npos;
}

// Takes a scratch folder of an ended run; removes the files the program wrote there and the
// folder, which stays when it holds anything else. The record goes last: old files left
// without it would stop every later run there.
void remove_ended_scratch_folder(const fs::path& scratch) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(scratch, error)) {
        const std::string name = utf8_from_path(entry.path().filename());
        if (name != scratch_record_name && scratch_entry_name(name))
            fs::remove(entry.path(), error);
    }
    fs::remove(scratch / scratch_record_name, error);
    fs::remove(scratch, error);
}

// Takes a scratch folder; gives its record, or nothing when it has none that can be read or
// one naming anything but files of the folder itself ("..", a path), which no run writes.
std::optional<scratch_record> record_of(const fs::path& scratch) {
    const std::optional<std::string> text = file_text(scratch / scratch_record_name);
    std::optional<scratch_record> record = text ? read_scratch_record(*text) : std::nullopt;
    if (!record)
        return std::nullopt;
    for (const std::string& name : record->targets) {
        const fs::path file = path_from_utf8(name);
        if (file != file.filename() || file.has_root_path() || file == "." || file == "..")
            return std::nullopt;
    }
    return record;
}

// Takes the outputs' folder and a scratch folder there whose run has ended; completes or
// undoes its placement and removes it.
void finish_ended_run(const fs::path& folder, const fs::path& scratch) {
    const std::optional<scratch_record> record = record_of(scratch);
    if (!record && holds_old_file(scratch))
        throw file_failure(scratch, "holds files of a run that was ended and no readable record "
                                    "of where they belong; it is left as it is");
    std::vector<fs::path> targets;
    if (record)
        for (const std::string& name : record->targets)
            targets.push_back(folder / path_from_utf8(name));
    const auto where = whereabouts(scratch, targets);
    if (!bring_about(scratch, targets, scratch_outcome_of(record, where)))
        throw file_failure(scratch, "cannot put back the files of a run that was ended: a file "
                                    "stands in the way or cannot be moved");
    remove_ended_scratch_folder(scratch);
}

// The scratch folders whose entries are being placed.
std::vector<scratch_folder*> placements_under_way;

} // namespace

std::vector<bool> check_output_names(const std::vector<fs::path>& targets, const fs::path& source,
                                     const std::function<void()>& between) {
    if (targets.empty())
        return {};
    return check_output_names(targets, source,
                              folder_listing(targets.front().parent_path(), between), between);
}

std::vector<bool> check_output_names(const std::vector<fs::path>& targets, const fs::path& source,
                                     const folder_listing& listing,
                                     const std::function<void()>& between) {
    std::vector<bool> existing;
    if (targets.empty())
        return existing;
    const fs::path folder = targets.front().parent_path();
    for (const fs::path& target : targets) {
        const bool free =
            target.parent_path() == folder && !listing.may_hold(utf8_from_path(target.filename()));
        existing.push_back(!free && check_output_name(target, source));
        if (between)
            between();
    }
    return existing;
}

opened_file scratch_folder::write_record(const std::vector<fs::path>& targets,
                                         const std::function<void()>& between) {
    scratch_record record;
    for (const fs::path& target : targets)
        record.targets.push_back(utf8_from_path(target.filename()));
    const fs::path folder = path_.parent_path();
    try {
        opened_file file = create_scratch_file(path_ / scratch_record_name, between);
        file.write_all(scratch_record_text(record));
        record_written_ = true;
        return file;
    } catch (const file_failure& failure) {
        throw file_failure(folder, failure.reason());
    }
}

void scratch_folder::mark_record_placing(const fs::path& named) {
    try {
        opened_file file(path_ / scratch_record_name, open_intent::rewrite_scratch_record);
        file.move_to_offset(static_cast<std::int64_t>(scratch_record_phase_offset));
        file.write_all("P");
        flush_file_data(file, named);
        file.close();
    } catch (const file_failure& failure) {
        throw file_failure(named, failure.reason());
    }
}

void scratch_folder::place(const std::vector<fs::path>& targets, const fs::path& source,
                           const std::function<void()>& between) {
    // Every file call is made on the file call thread while this one pumps; Exit from the
    // pump stops that thread at its next step, then undoes the placement here.
    try {
        run_file_calls(
            [&] {
                // A name that is free is not queried: the no-replace rename refuses a file
                // that another program puts there meanwhile.
                existing_ = check_output_names(targets, source, check_file_calls_stop);
                if (!record_written_) {
                    opened_file record = write_record(targets);
                    flush_file_data(record, path_.parent_path());
                    record.close();
                }
            },
            between);
    } catch (const file_calls_stopped&) {
        throw file_failure(targets.front(), "cannot put in place: the run was ended");
    }
    mark(placement_stage::moving);
    moving_ = &targets;
    placements_under_way.push_back(this);
    const struct placement_ends {
        scratch_folder* folder;
        ~placement_ends() {
            folder->moving_ = nullptr;
            std::erase(placements_under_way, folder);
        }
    } ends{this};
    bool rolled_back = false;
    try {
        run_file_calls([&] { move_into_place(targets, rolled_back); }, between);
    } catch (const file_failure&) {
        mark(rolled_back ? placement_stage::rolled_back : placement_stage::kept);
        throw;
    } catch (const file_calls_stopped&) {
        // Exit has undone the placement meanwhile, and its pump came back.
        throw file_failure(targets.front(), "cannot put in place: the run was ended");
    }
    mark(placement_stage::placed);
}

void scratch_folder::move_into_place(const std::vector<fs::path>& targets, bool& rolled_back) {
    bool no_replace_declined = false;
    const auto step = [&](const fs::path& from, const fs::path& to, const fs::path& named) {
        check_file_calls_stop();
        if (const auto reason = move_without_replacing(from, to, no_replace_declined))
            throw file_failure(named, "cannot put in place: " + *reason);
    };
    try {
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (existing_[i])
                step(targets[i], old_entry(path_, static_cast<int>(i)), targets[i]);
        check_file_calls_stop();
        mark_record_placing(targets.front());
        for (std::size_t i = 0; i < targets.size(); ++i)
            step(entry(static_cast<int>(i)), targets[i], targets[i]);
    } catch (const file_failure&) {
        rolled_back =
            bring_about(path_, targets, scratch_outcome::roll_back, check_file_calls_stop);
        throw;
    }
}

void scratch_folder::remove_old_files(const std::function<void()>& between) {
    try {
        run_file_calls(
            [this] {
                std::error_code error;
                for (std::size_t i = 0; i < existing_.size(); ++i) {
                    check_file_calls_stop();
                    if (existing_[i])
                        fs::remove(old_entry(path_, static_cast<int>(i)), error);
                }
                fs::remove(path_ / scratch_record_name, error);
            },
            between);
    } catch (const file_calls_stopped&) {
        // Exit has removed the rest meanwhile.
        return;
    }
    mark(placement_stage::emptied);
}

void scratch_folder::undo_placement(const std::vector<fs::path>& targets) {
    // An ending signal waits until the files are back.
    mark(placement_stage::moving);
    mark(roll_back(targets) ? placement_stage::rolled_back : placement_stage::kept);
}

bool scratch_folder::roll_back(const std::vector<fs::path>& targets) {
    return bring_about(path_, targets, scratch_outcome::roll_back);
}

void scratch_folder::undo_placements_under_way() {
    // Whatever the file call thread is doing ends first: only one thread moves the files.
    stop_file_calls();
    for (scratch_folder* folder : placements_under_way)
        if (folder->moving_)
            folder->mark(folder->roll_back(*folder->moving_) ? placement_stage::rolled_back
                                                             : placement_stage::kept);
    placements_under_way.clear();
}

bool finish_ended_runs(const fs::path& folder, const folder_listing& listing) {
    bool finished = false;
    for (const std::string& name : listing.names()) {
        if (!scratch_folder_name(name))
            continue;
        const fs::path scratch = folder / path_from_utf8(name);
        std::error_code error;
        if (!fs::is_directory(fs::symlink_status(scratch, error)))
            continue;
        if (const std::shared_ptr<void> claim = claim_ended_scratch_folder(scratch)) {
            finish_ended_run(folder, scratch);
            finished = true;
        }
    }
    return finished;
}
