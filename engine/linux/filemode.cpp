// Linux mechanism only: a file's execute bits.
#include "engine/shellscriptrun.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Takes the error of a mode change of a file just written by this process; gives true when
// it means that the file system keeps no mode for its files, so that the script keeps the
// mode it has and is run as "sh NAME" there.
bool keeps_no_mode(int error_number) {
    // A FUSE driver that has no mode change at all (fusefat).
    return error_number == ENOSYS ||
           // The kernel's vfat and msdos with "showexec" or without "quiet" refuse a mode
           // they cannot hold; the file is ours, so it is not a question of ownership.
           error_number == EPERM ||
           // A share or FUSE driver whose server takes no mode change (CIFS without unix
           // extensions, some sshfs servers).
           error_number == EOPNOTSUPP;
}

} // namespace

void make_file_executable(const std::filesystem::path& file, const std::filesystem::path& name) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        throw file_action_failure(name, file_action::query, system_reason(errno));
    const mode_t readable = status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    if (::chmod(file.c_str(), (status.st_mode & 07777) | (readable >> 2)) != 0 &&
        !keeps_no_mode(errno))
        throw file_action_failure(name, file_action::make_executable, system_reason(errno));
}
