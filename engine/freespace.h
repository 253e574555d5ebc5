// The disk space a plan needs in the folder of its run, and the space free there.
#pragma once

#include "engine/planoutputs.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// The free space of the run folder's file system against what the run would write there.
struct space_for_run {
    std::int64_t free_bytes = 0;
    std::int64_t needed_bytes = 0;
};

// The space free for this user on a folder's file system, and the size of the blocks in
// which its files take that space.
struct folder_disk_space {
    std::int64_t free_bytes = 0;
    std::int64_t block_bytes = 0;
};

// Takes a folder; gives the space free on its file system (statvfs on POSIX, the volume's
// clusters on Windows), or nothing when the file system cannot tell.
std::optional<folder_disk_space> disk_space_of_folder(const std::filesystem::path& folder);

// Takes the run folder and the plan's outputs; gives the space free for this user on the
// folder's file system and the space the outputs take there, each rounded up to whole
// blocks. Gives nothing when the file system cannot tell, so that the run itself finds out.
std::optional<space_for_run> space_for_plan(const std::filesystem::path& folder,
                                            const std::vector<split_output>& outputs);
