#pragma once

#include "support/tempfolder.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

// The file systems that the media tests mount from image files, and how each is mounted.
enum class medium_kind {
    fat32, // FAT32 through fusefat
    exfat, // exFAT through exfat-fuse, over a loop device
    ntfs,  // NTFS through ntfs-3g
    ext4,  // ext4 on a loop device, the kernel's own
    sshfs, // a share: a folder of the local disk through sshfs, from an sshd of its own
};

// The read-only media: a disc (squashfs), or a folder of the local disk mounted read-only.
enum class read_only_kind { squashfs, bind };

// Takes a kind; gives its name as the tests print it ("fat32", ...).
std::string medium_name(medium_kind kind);

// Takes a folder; gives the names in it, but for ext4's lost+found.
std::set<std::string> names_in(const std::filesystem::path& folder);

// Gives true when FUSE file systems can be mounted here (/dev/fuse is there).
bool fuse_is_available();

// An image file of one file system, made fresh and mounted for as long as the object
// lives; whatever happens, it is unmounted (and its loop device detached) when it goes.
class mounted_image {
public:
    // Takes a kind, the image's size in MiB and options for its mkfs; makes, formats and
    // mounts the image (for sshfs, starts an sshd on a free port of 127.0.0.1 and mounts a
    // folder through it; the size and options are not used). Throws std::runtime_error
    // naming the command that failed (a missing tool among them).
    mounted_image(medium_kind kind, int mebibytes, const std::string& format_options = "");
    // Takes how and the folder to show; mounts a squashfs image made of it (through
    // squashfuse), or the folder itself read-only on a bind mount. Throws as above.
    mounted_image(read_only_kind kind, const std::filesystem::path& contents);
    mounted_image(const mounted_image&) = delete;
    mounted_image& operator=(const mounted_image&) = delete;
    ~mounted_image();

    const std::filesystem::path& folder() const { return mount_point_; }

private:
    void mount(const std::string& command);
    void unmount();
    void mount_share();

    temp_folder work_;
    std::filesystem::path image_, mount_point_;
    std::string loop_device_;
    int server_pid_ = 0;
    bool mounted_ = false;
};

// Takes a command line of the POSIX shell; runs it, output thrown away. Throws
// std::runtime_error naming the command when it fails.
void run_or_throw(const std::string& command);
