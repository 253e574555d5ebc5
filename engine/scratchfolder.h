// A private folder in which a run writes its outputs under temporary names before moving
// them into place, and the one-call form of that for a single whole file.
#pragma once

#include "engine/filefailure.h"
#include "engine/filehandle.h"
#include "engine/folderlisting.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

// A folder "vodadu-XXXXXX.tmp" made beside a run's outputs, holding them as the entries
// "0", "1", ... until they are put in place, and locked for as long as its run lasts. What
// is still in it is removed when the object goes, by remove_scratch_folders (Exit), and when
// SIGTERM, SIGINT or SIGHUP end the program (after a placement under way has ended); only
// SIGKILL or a crash can leave it behind, and the next run in its folder completes or undoes
// what it holds (finish_ended_runs). The outputs are never seen half written under their own
// names, and a run that stops leaves the files of an earlier run as they were.
class scratch_folder {
public:
    // Takes the folder of the outputs; throws file_failure naming it when the scratch folder
    // cannot be made there.
    explicit scratch_folder(const std::filesystem::path& folder);
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    ~scratch_folder();

    // Takes an entry number (below 1000); gives the path under which that entry is written.
    std::filesystem::path entry(int number);

    // Takes an entry number and bytes; writes the entry with exactly those bytes and forces
    // it to the disk. Throws file_failure naming the target (for the user's sake) on failure.
    void write_text_entry(int number, std::string_view bytes, const std::filesystem::path& target);
    // The same without forcing it to the disk, and with the event pump (maybe empty), made
    // while the entry is created on the file call thread (one create takes a few frames in a
    // folder of many files on a FAT32 stick); gives the entry open, for a caller that
    // flushes it with others.
    opened_file write_unflushed_entry(int number, std::string_view bytes,
                                      const std::filesystem::path& target,
                                      const std::function<void()>& between = {});

    // Takes the targets of the entries 0, 1, ... (in the outputs' folder) and the event pump
    // (maybe empty), made while the record is created on the file call thread; writes the
    // record of the placement (scratchfolder_record.h) and gives it open, for a caller that
    // flushes it with the entries. Throws file_failure naming the outputs' folder.
    opened_file write_record(const std::vector<std::filesystem::path>& targets,
                             const std::function<void()>& between = {});

    // Takes the targets of the entries 0, 1, ..., the run's source and the event pump (maybe
    // empty), made while the file calls run on a thread of their own; puts every entry in
    // place as one step: each target is
    // checked first (check_output_names), then every old file of a target name goes into the
    // scratch folder, then every entry to its name; on a failure the files moved so far go
    // back, and the folder is as it was. The record is written and flushed first unless
    // write_record has been called. Throws file_failure naming the target that failed; when
    // even the way back fails, the scratch folder stays, for the next run to finish.
    void place(const std::vector<std::filesystem::path>& targets,
               const std::filesystem::path& source, const std::function<void()>& between);
    // After place: takes the targets; moves every file back to where it was before the
    // placement, for a run that fails after it, so that the folder is as it was (or, when a
    // move back fails, keeps the scratch folder with the old files for the next run).
    void undo_placement(const std::vector<std::filesystem::path>& targets);
    // After place: takes the event pump (maybe empty), made while the removals run on a
    // thread of their own; removes the old files and the record, so that only the empty
    // folder is left to go with the object.
    void remove_old_files(const std::function<void()>& between);

    // Undoes every placement under way, for Exit from an event pump during the renames: stops
    // the file call thread at its next step and waits for it, then moves the files back, so
    // that the folder is as it was before the run; remove_scratch_folders removes the rest.
    static void undo_placements_under_way();

private:
    enum class placement_stage { moving, placed, rolled_back, kept, emptied };
    // Takes the stage that a placement has reached; tells the ending of the folder (the
    // destructor, Exit and the signals, which wait while the files are moving) what to
    // remove: the new entries unless placed, the old files only once placed, nothing once
    // kept.
    void mark(placement_stage stage);
    // Takes the targets; moves back whatever the placement had moved and gives true, or
    // gives false when that fails.
    bool roll_back(const std::vector<std::filesystem::path>& targets);
    // Marks the record: every old file is aside, the entries are being placed. Throws
    // file_failure naming named.
    void mark_record_placing(const std::filesystem::path& named);
    // Takes the targets; makes the placement's renames on the file call thread, stopping at
    // the next step when asked to (file_calls_stopped). On a failure, moves back what was
    // moved, sets rolled_back when that worked, and rethrows.
    void move_into_place(const std::vector<std::filesystem::path>& targets, bool& rolled_back);

    std::filesystem::path path_;
    int slot_;
    bool record_written_ = false;
    std::vector<bool> existing_; // of the placement: which targets had an old file
    // The targets of the placement under way, or null.
    const std::vector<std::filesystem::path>* moving_ = nullptr;
};

// Takes the folder of a run, held by its run_folder_lock, and a listing of it; completes or
// undoes the placement of every scratch folder there whose run has ended (killed, or its
// machine stopped), then removes it, so that the folder holds the outputs of one run or the
// other, never a mix. Gives true when it finished any: the folder's names are then no longer
// those of the listing. Throws file_failure naming a scratch folder whose files cannot be put
// back.
bool finish_ended_runs(const std::filesystem::path& folder, const folder_listing& listing);

// Takes the name of an output and the run's source; refuses (file_failure naming it) a name
// that is the source itself (through any link), a symbolic link, or anything else but a
// regular file, and one that the run could not replace (immutable or append-only; on Windows
// read-only, or held open by a program that lets nobody remove it). A missing name is fine.
// Gives true when a file of that name exists.
bool check_output_name(const std::filesystem::path& target, const std::filesystem::path& source);

// Takes the names of outputs, the run's source and a call made between two checks (maybe
// empty); checks each name as check_output_name does, but queries only the names that one
// reading of their folder finds there (or might: a name it cannot match by its bytes alone),
// so that a name that is free costs no failing query. Gives for each name whether a file of
// that name exists. Throws file_failure as check_output_name does.
std::vector<bool> check_output_names(const std::vector<std::filesystem::path>& targets,
                                     const std::filesystem::path& source,
                                     const std::function<void()>& between);
// The same with a listing of their folder read by the caller, taken as it stands.
std::vector<bool> check_output_names(const std::vector<std::filesystem::path>& targets,
                                     const std::filesystem::path& source,
                                     const folder_listing& listing,
                                     const std::function<void()>& between);

// Takes a target path, its bytes and the run's source; writes the bytes under a temporary
// name in the target's folder and renames that over the target, so that the target holds
// either its old bytes or all the new ones, never part of them. Throws file_failure naming the
// target; the old target is then left as it was.
void write_whole_file(const std::filesystem::path& target, std::string_view bytes,
                      const std::filesystem::path& source);

// Removes every scratch folder still there with what it holds, after the file call thread
// has stopped and the placements under way are undone; for the end of the program, where no
// destructor runs. Safe to call at any time on the run's thread, its pump included; not
// from a signal handler.
void remove_scratch_folders();
