// What the run folder's file system is: its type, and whether it takes new files at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Takes a folder; gives the type of its file system as the system names it: on Linux the
// kernel's name where the file system's magic number tells it ("ext4" for ext2 to ext4,
// "vfat" for every FAT, "squashfs"), else the type of its mount ("fuse.fusefat",
// "fuseblk"); on Windows the volume's file system ("NTFS", "FAT32", "exFAT"); an empty text
// when it cannot tell.
std::string file_system_type_of(const std::filesystem::path& folder);

// Takes a type as file_system_type_of gives it; gives true for FAT12, FAT16 and FAT32 (the
// kernel's vfat and msdos, fusefat), which hold no file of 4 GiB or more.
bool holds_files_below_4gib(std::string_view type);

// Takes a type as file_system_type_of gives it; gives true for the file systems that no
// driver writes (discs, squashfs and erofs images), which some FUSE drivers mount as if
// they could be written.
bool is_read_only_type(std::string_view type);

// Takes a type as file_system_type_of gives it; gives true for a file system served by a
// program of its own (FUSE: "fuse", "fuseblk", "fuse.NAME"), which answers its writes one
// request at a time.
bool is_served_by_daemon(std::string_view type);

// Takes a type as file_system_type_of gives it; gives true for a file system held in memory
// alone (tmpfs, ramfs), whose writes wait for no disk.
bool is_held_in_memory(std::string_view type);

// The longest file that a FAT file system holds: 4 GiB less one byte.
constexpr std::int64_t fat_longest_file = (std::int64_t{1} << 32) - 1;

// Takes a folder; gives why no file can be made in it (a read-only medium such as a disc, no
// permission), or nothing when it takes new files or when that cannot be told beforehand.
std::optional<std::string> why_folder_takes_no_files(const std::filesystem::path& folder);
