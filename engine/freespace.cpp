// The space a run needs, counted in the blocks of its folder's file system.
#include "engine/freespace.h"

std::optional<space_for_run> space_for_plan(const std::filesystem::path& folder,
                                            const std::vector<split_output>& outputs) {
    const std::optional<folder_disk_space> disk = disk_space_of_folder(folder);
    if (!disk || disk->block_bytes <= 0)
        return std::nullopt;
    const std::int64_t block = disk->block_bytes;
    const auto inblocks = [block](std::int64_t bytes) {
        return (bytes + block - 1) / block * block;
    };
    space_for_run space;
    space.free_bytes = disk->free_bytes;
    for (const split_output& output : outputs)
        space.needed_bytes += inblocks(output.length());
    return space;
}
