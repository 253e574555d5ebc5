// Win32 mechanism only: a folder's free space and cluster size, from GetDiskFreeSpaceW.
#include "engine/freespace.h"

#include "engine/win32/longpath.h"

#include <windows.h>

std::optional<folder_disk_space> disk_space_of_folder(const std::filesystem::path& folder) {
    // The space this user may take, after any quota.
    const std::wstring path = win32_long_path(folder);
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    // A file takes whole clusters; GetDiskFreeSpaceW tells their size only for the root of
    // the volume that holds the folder, which begins the folder's path.
    std::wstring root(path.size() + 2, L'\0');
    DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
    if (!::GetVolumePathNameW(path.c_str(), root.data(), DWORD(root.size())) ||
        !::GetDiskFreeSpaceW(root.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                             &clusters))
        return std::nullopt;
    return folder_disk_space{static_cast<std::int64_t>(available.QuadPart),
                             std::int64_t(sectors_per_cluster) * std::int64_t(bytes_per_sector)};
}
