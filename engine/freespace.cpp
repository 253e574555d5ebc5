// The space a run needs, counted in the allocation units of its folder's file system.
#include "engine/freespace.h"

#include <algorithm>
#include <string>

namespace {

// Takes a name's length; gives the directory bytes it takes at most: on FAT a short entry
// and a long-name entry of 32 bytes for every 13 characters, on exFAT a file and a stream
// entry and a name entry for every 15, on NTFS an index entry of 82 bytes and two for every
// character.
std::int64_t directory_bytes_of_name(std::size_t length) {
    const auto characters = static_cast<std::int64_t>(length);
    return std::max(32 * (2 + (characters + 12) / 13), 82 + 2 * characters);
}

} // namespace

std::int64_t bytes_taken_by(const run_writes& writes, std::int64_t unit) {
    const auto in_units = [unit](std::int64_t bytes) { return (bytes + unit - 1) / unit * unit; };
    std::int64_t taken = 0;
    for (const std::int64_t bytes : writes.file_bytes)
        taken += in_units(bytes);
    // A folder grows in whole units, and the room left in its last one is not known.
    std::int64_t names = 0;
    for (const std::size_t length : writes.new_name_lengths)
        names += directory_bytes_of_name(length);
    taken += in_units(names);
    // Every file and folder made takes a file record as well: NTFS keeps 1 KiB for each in
    // its master file table, which grows in whole units; the run makes two scratch folders,
    // one for its files and one for the files with their delete lines.
    constexpr std::int64_t file_record_bytes = 1024;
    taken += in_units(static_cast<std::int64_t>(writes.file_bytes.size() + 2) * file_record_bytes);
    // The scratch folder's names are its files' numbers; it takes a unit even when empty.
    const std::int64_t scratch_names =
        writes.scratch_names * directory_bytes_of_name(std::to_string(writes.scratch_names).size());
    taken += std::max(unit, in_units(scratch_names));
    return taken;
}

std::optional<space_for_run> space_for_plan(const std::filesystem::path& folder,
                                            const run_writes& writes) {
    const std::optional<folder_disk_space> disk = disk_space_of_folder(folder);
    if (!disk || disk->block_bytes <= 0)
        return std::nullopt;
    return space_for_run{disk->free_bytes, bytes_taken_by(writes, disk->block_bytes)};
}
