// Linux mechanism only: a folder's file system type and whether it is mounted read-only.
#include "engine/filesystemkind.h"

#include "engine/filefailure.h"
#include "engine/filesystemkind_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Gives the whole text of /proc/self/mountinfo, or an empty text when it cannot be read.
// Plain reads rather than a stream: the streams' code and locale are otherwise never used by
// the program, and touching them took a third of a MiB of its memory.
std::string mount_table() {
    std::string text;
    const int descriptor = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return text;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return text;
}

// Takes a line and a position in it; gives the blank-separated field there and moves past it.
std::string_view next_field(std::string_view line, std::size_t& at) {
    at = std::min(line.find_first_not_of(' ', at), line.size());
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view field = line.substr(at, end - at);
    at = end;
    return field;
}

// Takes a device number; gives the file system type of the last mount of that device in
// /proc/self/mountinfo (the one on top), or an empty text.
std::string mount_type_of_device(dev_t device) {
    const std::string mounts = mount_table();
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string found;
    for (std::size_t start = 0; start < mounts.size();) {
        const std::size_t end = std::min(mounts.find('\n', start), mounts.size());
        const std::string_view line = std::string_view(mounts).substr(start, end - start);
        start = end + 1;
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [FIELDS...] - TYPE SOURCE OPTIONS
        std::size_t at = 0;
        next_field(line, at);
        next_field(line, at);
        const std::string_view numbers = next_field(line, at);
        const std::size_t separator = line.find(" - ");
        if (numbers != wanted || separator == std::string_view::npos)
            continue;
        std::size_t after = separator + 3;
        found = next_field(line, after);
    }
    return found;
}

// Takes a file system's magic number; gives the name of the kernel's file systems that it
// tells alone, or nothing (FUSE, whose driver only the mount table names, and the rest).
std::optional<std::string_view> type_of_magic(decltype(statfs::f_type) magic) {
    struct known {
        decltype(statfs::f_type) magic;
        std::string_view name;
    };
    // ext2 and ext3 have the magic of ext4, and msdos that of vfat; no check tells them
    // apart.
    static constexpr known kernel_types[] = {
        {EXT4_SUPER_MAGIC, "ext4"},        {TMPFS_MAGIC, "tmpfs"},
        {BTRFS_SUPER_MAGIC, "btrfs"},      {XFS_SUPER_MAGIC, "xfs"},
        {F2FS_SUPER_MAGIC, "f2fs"},        {MSDOS_SUPER_MAGIC, "vfat"},
        {EXFAT_SUPER_MAGIC, "exfat"},      {SQUASHFS_MAGIC, "squashfs"},
        {ISOFS_SUPER_MAGIC, "iso9660"},    {EROFS_SUPER_MAGIC_V1, "erofs"},
        {CRAMFS_MAGIC, "cramfs"},          {RAMFS_MAGIC, "ramfs"},
        {OVERLAYFS_SUPER_MAGIC, "overlay"}};
    for (const known& type : kernel_types)
        if (type.magic == magic)
            return type.name;
    return std::nullopt;
}

} // namespace

std::string file_system_type_of(const std::filesystem::path& folder) {
    struct statfs system {};
    if (::statfs(folder.c_str(), &system) != 0)
        return "";
    // The mount table is read only where the magic number does not tell: with some 500
    // mounts, each reading of it took a 20 KB split about 1 ms longer.
    if (const std::optional<std::string_view> known = type_of_magic(system.f_type))
        return std::string(*known);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return "";
    return mount_type_of_device(status.st_dev);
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
