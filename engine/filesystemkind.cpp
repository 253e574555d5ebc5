// The file system types that hold no file of 4 GiB or more, those that no driver writes, those
// served by a program of their own, and the order of the checks on whether a folder takes
// new files.
#include "engine/filesystemkind.h"

#include "engine/filesystemkind_system.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Takes a type and a list of names; gives true when the type, without the "fuse." that
// names a FUSE mount, is one of them, in any case.
template <std::size_t count>
bool type_among(std::string_view type, const std::array<std::string_view, count>& names) {
    if (type.starts_with("fuse."))
        type.remove_prefix(5);
    return std::any_of(names.begin(), names.end(), [type](std::string_view name) {
        return std::equal(type.begin(), type.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    });
}

} // namespace

bool holds_files_below_4gib(std::string_view type) {
    constexpr std::array<std::string_view, 8> fat_types = {"vfat", "msdos", "umsdos", "fusefat",
                                                           "fat",  "fat12", "fat16",  "fat32"};
    return type_among(type, fat_types);
}

bool is_read_only_type(std::string_view type) {
    constexpr std::array<std::string_view, 8> read_only_types = {
        "squashfs", "squashfuse", "iso9660", "fuseiso", "erofs", "cramfs", "romfs", "cdfs"};
    return type_among(type, read_only_types);
}

bool is_served_by_daemon(std::string_view type) {
    return type == "fuse" || type == "fuseblk" || type.starts_with("fuse.");
}

bool is_held_in_memory(std::string_view type) {
    return type == "tmpfs" || type == "ramfs";
}

std::optional<std::string> why_folder_takes_no_files(const std::filesystem::path& folder) {
    if (std::optional<std::string> refused = why_system_refuses_new_files(folder))
        return refused;
    // squashfuse mounts its image as if it could be written, and refuses every new file.
    if (is_read_only_type(file_system_type_of(folder)))
        return read_only_medium_reason();
    return std::nullopt;
}
