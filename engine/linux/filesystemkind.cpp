// Linux mechanism only: a folder's file system type and whether it is mounted read-only.
#include "engine/filesystemkind.h"

#include "engine/filefailure.h"
#include "engine/filesystemkind_system.h"

#include <cerrno>
#include <fstream>
#include <linux/magic.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Takes a device number; gives the file system type of the last mount of that device in
// /proc/self/mountinfo (the one on top), or an empty text.
std::string mount_type_of_device(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line, found;
    while (std::getline(mounts, line)) {
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [FIELDS...] - TYPE SOURCE OPTIONS
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        const std::size_t separator = line.find(" - ");
        if (numbers != wanted || separator == std::string::npos)
            continue;
        std::istringstream after(line.substr(separator + 3));
        after >> found;
    }
    return found;
}

} // namespace

std::string file_system_type_of(const std::filesystem::path& folder) {
    struct statfs system {};
    struct stat status {};
    if (::statfs(folder.c_str(), &system) != 0 || ::stat(folder.c_str(), &status) != 0)
        return "";
    const std::string mounted = mount_type_of_device(status.st_dev);
    // Without /proc, the kernel's own FAT is still known by its magic number.
    if (mounted.empty() && system.f_type == MSDOS_SUPER_MAGIC)
        return "vfat";
    return mounted;
}

std::optional<std::string> why_system_refuses_new_files(const std::filesystem::path& folder) {
    // A new name needs both: write to add it, search to open it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0 &&
        (errno == EROFS || errno == EACCES || errno == EPERM))
        return system_reason(errno);
    struct statvfs system {};
    if (::statvfs(folder.c_str(), &system) == 0 && (system.f_flag & ST_RDONLY) != 0)
        return read_only_medium_reason();
    return std::nullopt;
}

std::string read_only_medium_reason() {
    return system_reason(EROFS);
}
