// Linux mechanism only: a folder's free space and allocation unit, from statvfs.
#include "engine/freespace.h"

#include "engine/filesystemkind.h"

#include <sys/statvfs.h>

namespace {

// Takes a folder's statvfs; gives its allocation unit. fusefat counts its space in 1 KiB
// units whatever its clusters, and a file takes whole clusters: a 3-byte file took 4 of its
// units on 4 KiB clusters. Its file count is its count of data clusters, which tells their
// size.
std::int64_t allocation_unit(const std::filesystem::path& folder, const struct statvfs& system) {
    const auto unit = static_cast<std::int64_t>(system.f_frsize);
    const std::string type = file_system_type_of(folder);
    if (!type.starts_with("fuse.") || !holds_files_below_4gib(type) || system.f_files == 0)
        return unit;
    const auto total = static_cast<std::int64_t>(system.f_blocks) * unit;
    std::int64_t cluster = unit;
    while (cluster * static_cast<std::int64_t>(system.f_files) < total)
        cluster *= 2;
    return cluster;
}

} // namespace

std::optional<folder_disk_space> disk_space_of_folder(const std::filesystem::path& folder) {
    struct statvfs system {};
    // A file system that counts no blocks at all (fusefat below 512 MiB) tells nothing of
    // its free space either.
    if (::statvfs(folder.c_str(), &system) != 0 || system.f_frsize == 0 || system.f_blocks == 0)
        return std::nullopt;
    const auto free_bytes =
        static_cast<std::int64_t>(system.f_bavail) * static_cast<std::int64_t>(system.f_frsize);
    return folder_disk_space{free_bytes, allocation_unit(folder, system)};
}
