// The free space of a folder's file system on POSIX, from statvfs.
#include "engine/freespace.h"

#include <sys/statvfs.h>

std::optional<folder_disk_space> disk_space_of_folder(const std::filesystem::path& folder) {
    struct statvfs system {};
    // A file system that counts no blocks at all (fusefat below 512 MiB) tells nothing of
    // its free space either.
    if (::statvfs(folder.c_str(), &system) != 0 || system.f_frsize == 0 || system.f_blocks == 0)
        return std::nullopt;
    const auto block = static_cast<std::int64_t>(system.f_frsize);
    return folder_disk_space{static_cast<std::int64_t>(system.f_bavail) * block, block};
}
