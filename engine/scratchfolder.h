// A private folder in which a run writes its outputs under temporary names before moving
// them into place, and the one-call form of that for a single whole file.
#pragma once

#include "engine/filefailure.h"
#include "engine/filehandle.h"

#include <filesystem>
#include <string_view>

// A folder "vodadu-XXXXXX.tmp" made beside a run's outputs, holding them as the entries
// "0", "1", ... until they are moved into place. Whatever is still in it is removed when the
// object goes, by remove_scratch_folders (Exit), and when SIGTERM, SIGINT or SIGHUP end the
// program; only SIGKILL or a crash can leave it behind. The outputs are never seen half
// written under their own names, and a run that stops leaves the files of an earlier run as
// they were.
class ScratchFolder {
public:
    // Takes the folder of the outputs; throws FileFailure naming it when the scratch folder
    // cannot be made there.
    explicit ScratchFolder(const std::filesystem::path& folder);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    // Takes an entry number (below 1000); gives the path under which that entry is written.
    std::filesystem::path entry(int number);

    // Takes an entry number and bytes; writes the entry with exactly those bytes and forces
    // it to the disk. Throws FileFailure naming the target (for the user's sake) on failure.
    void write_text_entry(int number, std::string_view bytes, const std::filesystem::path& target);
    // The same without forcing it to the disk: gives the entry open, for a caller that
    // flushes it with others.
    FileHandle write_unflushed_entry(int number, std::string_view bytes,
                                     const std::filesystem::path& target);

    // Takes an entry number, the name it must get (in the outputs' folder) and the run's
    // source; renames the entry over that name. Throws FileFailure naming the target when
    // check_output_name refuses it or the rename fails.
    void move_into_place(int number, const std::filesystem::path& target,
                         const std::filesystem::path& source);
    // The same without the check, for a caller that has just made it. Entries are moved in
    // the order of their numbers.
    void rename_entry(int number, const std::filesystem::path& target);

private:
    std::filesystem::path path_;
    int slot_;
};

// Takes the name of an output and the run's source; refuses (FileFailure naming it) a name
// that is the source itself (through any link), a symbolic link, or anything else but a
// regular file. A missing name is fine. Gives true when a file of that name exists.
bool check_output_name(const std::filesystem::path& target, const std::filesystem::path& source);

// Takes a target path, its bytes and the run's source; writes the bytes under a temporary
// name in the target's folder and renames that over the target, so that the target holds
// either its old bytes or all the new ones, never part of them. Throws FileFailure naming the
// target; the old target is then left as it was.
void write_whole_file(const std::filesystem::path& target, std::string_view bytes,
                      const std::filesystem::path& source);

// Removes every scratch folder still there with what it holds; for the end of the program,
// where no destructor runs. Safe to call at any time, and from a signal handler.
void remove_scratch_folders();
