// What the scratch folder's making, placement and recovery need of the operating system; each
// system's scratchfolder.cpp gives it.
#pragma once

#include "engine/filehandle.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the system tells of an output's name, not following a symbolic link.
struct output_name_status {
    enum class kind { symbolic_link, regular_file, other } kind = kind::other;
    // What the system keeps from renaming or removing the file: on Linux its attributes
    // (immutable, append-only), on Windows its read-only attribute.
    enum class lock { none, immutable_or_append_only, read_only } lock = lock::none;
};

// Takes an output's path; gives what the system tells of the file of that name, or nothing
// when there is none. Throws file_failure naming it when the system cannot tell.
std::optional<output_name_status> output_name_status_at(const std::filesystem::path& target);

// Takes the path of an existing regular file; gives the system's reason why it cannot be
// renamed now (on Windows, a program holds it open without letting it be removed), or
// nothing.
std::optional<std::string> why_output_cannot_move(const std::filesystem::path& target);

// Gives the number of a free scratch slot (a run and a whole-file write may hold one each
// at the same time), or -1 when every slot is taken.
int free_scratch_slot();

// Takes a free slot and the outputs' folder; holds the folder for the scratch folder made
// there (on Windows nothing is held). Gives the system's reason when it cannot.
std::optional<std::string> hold_outputs_folder(int slot, const std::filesystem::path& folder);

// What came of one attempt to make a scratch folder, and the system's reason unless made.
struct scratch_attempt {
    enum class outcome { made, name_taken, failed } outcome = outcome::failed;
    std::string reason;
};

// Takes a slot that holds its outputs' folder, that folder and a fresh name; makes the
// scratch folder of that name there, locks it for as long as its run lasts and keeps it in
// the slot. Nothing is left behind unless it is made.
scratch_attempt make_scratch_folder(int slot, const std::filesystem::path& folder,
                                    const std::string& name);

// Takes a slot whose scratch folder could not be made; lets go of its outputs' folder.
void let_go_of_outputs_folder(int slot);

// Takes a slot whose scratch folder has been made; takes it into use: from now on the folder
// is removed at any end of the program.
void start_scratch_slot(int slot);

// Takes a slot in use and an entry number; notes that the entry may exist, for the removal
// of the folder at any end.
void note_scratch_entry(int slot, int number);

// Takes a slot in use; removes its folder as far as its placement's stage allows (nothing
// once it is kept for the next run) and frees the slot.
void end_scratch_slot(int slot);
// Does the same for every slot in use; safe to call at any time, and from a signal handler.
void end_every_scratch_slot();

// Takes two paths and whether the file system has declined the no-replace rename; renames
// the first to the second unless a file of the second name exists. Where that rename is
// declined (some FUSE file systems), the flag is set and a plain rename made, then and for
// the calls given the flag after it: each decline cost one failing call a piece. Gives the
// reason when it fails.
std::optional<std::string> move_without_replacing(const std::filesystem::path& from,
                                                  const std::filesystem::path& to,
                                                  bool& no_replace_declined);

// Takes an open file and the name to give a failure; forces its bytes to the disk. Throws
// file_failure naming that name.
void flush_file_data(const opened_file& file, const std::filesystem::path& named);

// Takes a scratch folder; gives a claim on it, held as long as the result lives, when its run
// has ended, and nothing while a run (of any process) still holds it.
std::shared_ptr<void> claim_ended_scratch_folder(const std::filesystem::path& folder);

// Takes a path in a scratch folder and the event pump (maybe empty); creates the file on the
// file call thread while the pump runs here, and gives it open. Throws file_failure naming
// the path.
opened_file create_scratch_file(const std::filesystem::path& path,
                                const std::function<void()>& between);
