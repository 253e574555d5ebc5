// The join script of one split run, made from the run's outputs and hashes, and its mode.
#include "engine/shellscriptrun.h"

#include "engine/filefailure.h"
#include "engine/shellscript.h"

#include <cerrno>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#ifndef _WIN32
namespace {

// Takes the error of a mode change of a file just written by this process; gives true when
// it means that the file system keeps no mode for its files, so that the script keeps the
// mode it has and is run as "sh NAME" there.
bool keeps_no_mode(int errornumber) {
    // A FUSE driver that has no mode change at all (fusefat).
    return errornumber == ENOSYS ||
           // The kernel's vfat and msdos with "showexec" or without "quiet" refuse a mode
           // they cannot hold; the file is ours, so it is not a question of ownership.
           errornumber == EPERM ||
           // A share or FUSE driver whose server takes no mode change (CIFS without unix
           // extensions, some sshfs servers).
           errornumber == EOPNOTSUPP;
}

} // namespace
#endif

ShellJoin shell_join_of(const std::vector<split_output>& outputs, std::string_view target,
                        const std::vector<std::string>& sha256s, bool deletes) {
    ShellJoin join{std::string(target), {}, deletes};
    for (const split_output& output : outputs)
        if (output.what == split_output::kind::piece)
            join.pieces.push_back({output.name, output.length(), sha256s.at(join.pieces.size())});
    return join;
}

std::string run_shell_script(const SplitState& state, bool deletes) {
    return shell_join_script(
        shell_join_of(state.outputs, state.basename, state.piece_sha256_hashes, deletes));
}

void make_file_executable(const std::filesystem::path& file, const std::filesystem::path& name) {
#ifdef _WIN32
    // Windows files have no execute bits; a POSIX shell is given the script by name there.
    (void)file;
    (void)name;
#else
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        throw FileFailure(name, "cannot query: " + systemreason(errno));
    const mode_t readable = status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    if (::chmod(file.c_str(), (status.st_mode & 07777) | (readable >> 2)) != 0 &&
        !keeps_no_mode(errno))
        throw FileFailure(name, "cannot make executable: " + systemreason(errno));
#endif
}
