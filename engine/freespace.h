// The disk space a plan needs in the folder of its run, and the space free there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// The free space of the run folder's file system against what the run would write there.
struct space_for_run {
    std::int64_t free_bytes = 0;
    std::int64_t needed_bytes = 0;
};

// The space free for this user on a folder's file system, and its allocation unit: the
// size of the blocks (clusters) in which its files take that space.
struct folder_disk_space {
    std::int64_t free_bytes = 0;
    std::int64_t block_bytes = 0;
};

// What one run writes into its folder at most: the length of every file it writes there at
// one time (the pieces, the batch file and the script, and both again with their delete
// lines, which are written beside them before they replace them), the length of every name
// it adds to the folder (its files' and its scratch folder's), and how many names it makes
// in its scratch folder.
struct run_writes {
    std::vector<std::int64_t> file_bytes;
    std::vector<std::size_t> new_name_lengths;
    int scratch_names = 0;
};

// Takes a folder; gives the space free on its file system and its allocation unit (statvfs
// on POSIX, or the cluster that a FUSE FAT driver hides behind its 1 KiB units; the volume's
// clusters on Windows), or nothing when the file system cannot tell (counts no blocks).
std::optional<folder_disk_space> disk_space_of_folder(const std::filesystem::path& folder);

// Takes the writes of a run and an allocation unit; gives the bytes they take: every file
// in whole units, a file record for each file and folder, the folder's new names in whole
// units of directory, and the scratch folder, at least one unit.
std::int64_t bytes_taken_by(const run_writes& writes, std::int64_t unit);

// Takes the run folder and the run's writes; gives the space free for this user on the
// folder's file system and the space the writes take there. Gives nothing when the file
// system cannot tell, so that the run itself finds out.
std::optional<space_for_run> space_for_plan(const std::filesystem::path& folder,
                                            const run_writes& writes);
