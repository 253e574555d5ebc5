// Image files of real file systems, formatted and mounted for the media tests.
#include "media/mountedimage.h"

#include "support/shell.h"

#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives a TCP port of 127.0.0.1 that nothing listens on now.
int free_local_port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero here, so bind lets the kernel pick an unused one, and getsockname then
    // overwrites the structure with the number chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool found = probe >= 0 &&
                       ::bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // The probe is closed before the throw below, so a failed bind leaks no descriptor, and before
    // the return, so that sshd can bind the same port.
    if (probe >= 0)
        ::close(probe);
    if (!found)
        throw std::runtime_error("cannot find a free port");
    return ntohs(address.sin_port);
}

} // namespace

std::string medium_name(medium_kind kind) {
    switch (kind) {
    case medium_kind::fat32:
        return "fat32";
    case medium_kind::exfat:
        return "exfat";
    case medium_kind::ntfs:
        return "ntfs";
    case medium_kind::ext4:
        return "ext4";
    case medium_kind::sshfs:
        return "sshfs";
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is left out.
    return "?";
}

// Looks at the top level only. The sorted set lets callers compare a folder with an expected list
// whatever order the file system gives its entries in.
std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "lost+found")
            names.insert(entry.path().filename().string());
    return names;
}

bool fuse_is_available() {
    return ::access("/dev/fuse", R_OK | W_OK) == 0;
}

void run_or_throw(const std::string& command) {
    // The parentheses make the redirection cover a whole compound command such as "mkdir ... &&
    // sshd ..."; without them only its last part would be silenced. The text goes to the shell as
    // it is, so callers quote paths with shell_word first.
    const shell_run run = run_shell("(" + command + ") >/dev/null 2>&1");
    if (run.exit_code != 0)
        throw std::runtime_error("'" + command + "' failed with status " +
                                 std::to_string(run.exit_code));
}

mounted_image::mounted_image(medium_kind kind, int mebibytes, const std::string& format_options)
    : image_(work_ / "image"), mount_point_(work_ / "mount") {
    fs::create_directory(mount_point_);
    const std::string image = shell_word(image_.string());
    // What mkfs takes: its options, then the image.
    const std::string format = format_options + " " + image;
    const std::string at = shell_word(mount_point_.string());
    // truncate only sets the length, so the image is a sparse file that takes disk space as blocks
    // are written.
    run_or_throw("truncate -s " + std::to_string(mebibytes) + "M " + image);
    switch (kind) {
    case medium_kind::fat32:
        run_or_throw("mkfs.vfat -F 32 " + format);
        mount("fusefat -o rw+ " + image + " " + at);
        break;
    case medium_kind::exfat: {
        run_or_throw("mkfs.exfat " + format);
        // Run by root, exfat-fuse mounts a block device only.
        const shell_run attached = run_shell("losetup -f --show " + image);
        // losetup prints the device's name and a newline, so fewer than two characters means that
        // no name came back.
        if (attached.exit_code != 0 || attached.output.size() < 2)
            throw std::runtime_error("cannot attach " + image_.string() + " to a loop device");
        // Cut before the newline, which would otherwise split the mount command in two. The member
        // is kept because unmount() has to detach the device.
        loop_device_ = attached.output.substr(0, attached.output.find('\n'));
        mount("mount.exfat-fuse " + loop_device_ + " " + at);
        break;
    }
    case medium_kind::ntfs:
        run_or_throw("mkntfs -F -Q " + format);
        mount("ntfs-3g " + image + " " + at);
        break;
    case medium_kind::ext4:
        run_or_throw("mkfs.ext4 -q " + format);
        // Here mount sets up the loop device itself and umount releases it, so loop_device_ stays
        // empty.
        mount("mount -o loop " + image + " " + at);
        break;
    case medium_kind::sshfs:
        mount_share();
        break;
    }
}

void mounted_image::mount_share() {
    const fs::path share = work_ / "share", config = work_ / "sshd_config";
    fs::create_directory(share);
    const std::string keys =
        shell_word((work_ / "hostkey").string()) + " " + shell_word((work_ / "userkey").string());
    run_or_throw("for key in " + keys + "; do ssh-keygen -q -t ed25519 -N '' -f \"$key\"; done");
    fs::copy_file(work_ / "userkey.pub", work_ / "authorized_keys");
    const int port = free_local_port();
    // The stream is a temporary, flushed and closed at the end of this statement, so sshd finds
    // the whole configuration when it starts.
    std::ofstream(config) << "Port " << port << "\nListenAddress 127.0.0.1\n"
                          << "HostKey " << (work_ / "hostkey").string() << "\n"
                          << "AuthorizedKeysFile " << (work_ / "authorized_keys").string() << "\n"
                          << "PermitRootLogin prohibit-password\nStrictModes no\nUsePAM no\n"
                          << "PidFile " << (work_ / "sshd.pid").string() << "\n"
                          << "Subsystem sftp internal-sftp\n";
    // sshd wants an absolute path because it executes itself again. It goes to the background, so
    // this returns before the server is known to be ready.
    run_or_throw("mkdir -p /run/sshd && /usr/sbin/sshd -f " + shell_word(config.string()));
    // Waits up to 50 times 100 ms, about 5 seconds. A file that is missing or still empty leaves
    // the id at 0, which keeps the loop going.
    for (int wait = 0; wait < 50 && server_pid_ == 0; ++wait) {
        std::ifstream(work_ / "sshd.pid") >> server_pid_;
        if (server_pid_ == 0)
            ::usleep(100000);
    }
    if (server_pid_ == 0)
        throw std::runtime_error("sshd wrote no process id");
    // The host key was made moments ago and no client knows it, so it is accepted without a
    // question and recorded nowhere.
    mount("sshfs -o IdentityFile=" + shell_word((work_ / "userkey").string()) +
          ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,port=" + std::to_string(port) +
          " root@127.0.0.1:" + shell_word(share.string()) + " " +
          shell_word(mount_point_.string()));
}

mounted_image::mounted_image(read_only_kind kind, const fs::path& contents)
    : image_(work_ / "image"), mount_point_(work_ / "mount") {
    fs::create_directory(mount_point_);
    const std::string from = shell_word(contents.string());
    const std::string at = shell_word(mount_point_.string());
    if (kind == read_only_kind::bind) {
        // A new bind mount takes its flags from the original, so a remount makes it read-only.
        // With "bind" in the options this changes the mount point alone, and the original folder
        // stays writable.
        mount("mount --bind " + from + " " + at);
        run_or_throw("mount -o remount,bind,ro " + at);
        return;
    }
    run_or_throw("mksquashfs " + from + " " + shell_word(image_.string()) + " -noappend -quiet");
    mount("squashfuse " + shell_word(image_.string()) + " " + at);
}

void mounted_image::mount(const std::string& command) {
    run_or_throw(command);
    // Set only after the command succeeded, so unmount() never runs umount for a mount that
    // failed.
    mounted_ = true;
}

mounted_image::~mounted_image() {
    // An exception leaving a destructor would end the program. This body runs before the members
    // are destroyed, so the mount is taken down before work_ goes.
    try {
        unmount();
    } catch (const std::exception&) {
        // A shell that cannot be started leaves the mount; temp_folder then empties it.
    }
}

// The order matters: the loop device is in use until the file system is unmounted, and sshfs needs
// its server until then. Each field is reset, so a second call does nothing.
void mounted_image::unmount() {
    const std::string at = shell_word(mount_point_.string());
    // A FUSE driver may still be busy for a moment after the last file closed.
    if (mounted_ && run_shell("umount " + at + " 2>/dev/null").exit_code != 0) {
        ::usleep(200000);
        // After a second failure the lazy form takes the mount out of the tree at once and lets
        // the kernel finish when its last user is gone.
        if (run_shell("umount " + at + " 2>/dev/null").exit_code != 0)
            run_shell("umount -l " + at + " 2>/dev/null");
    }
    mounted_ = false;
    if (!loop_device_.empty())
        run_shell("losetup -d " + loop_device_ + " 2>/dev/null");
    loop_device_.clear();
    // The test matters because kill with 0 would signal the test's own process group.
    if (server_pid_ > 0)
        ::kill(server_pid_, SIGTERM);
    server_pid_ = 0;
}
