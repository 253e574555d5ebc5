// The space a run needs, counted in the blocks of its folder's file system.
#include "engine/freespace.h"

#include "engine/splitrun.h"

#include <sys/statvfs.h>

std::optional<space_for_run> space_for_plan(const std::filesystem::path& folder, double partsize,
                                            int partcount, std::int64_t filesize,
                                            std::size_t batchbytes) {
    struct statvfs system {};
    if (::statvfs(folder.c_str(), &system) != 0 || system.f_frsize == 0)
        return std::nullopt;
    const auto block = static_cast<std::int64_t>(system.f_frsize);
    const auto inblocks = [block](std::int64_t bytes) {
        return (bytes + block - 1) / block * block;
    };
    space_for_run space;
    space.free_bytes = static_cast<std::int64_t>(system.f_bavail) * block;
    for (int i = 0; i < partcount; ++i) {
        const PieceRange range = piecerange(i, partcount, partsize, filesize);
        space.needed_bytes += inblocks(range.last - range.first + 1);
    }
    space.needed_bytes += inblocks(static_cast<std::int64_t>(batchbytes));
    return space;
}
