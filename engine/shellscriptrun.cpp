#include "engine/shellscriptrun.h"

#include "engine/filefailure.h"
#include "engine/batchfile.h"
#include "engine/shellscript.h"

#include <cerrno>
#include <cmath>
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

std::vector<PieceRange> plan_piece_ranges(const SplitState& state) {
    const int count = static_cast<int>(state.partcount);
    std::vector<PieceRange> ranges;
    for (int i = 0; i < count; ++i)
        ranges.push_back(piecerange(i, count, state.partsize, std::llround(state.filesize)));
    return ranges;
}

std::string run_shell_script(const SplitState& state, bool deletes) {
    const std::vector<PieceRange> ranges = plan_piece_ranges(state);
    ShellJoin join{state.basename, {}, deletes};
    for (std::size_t i = 0; i < ranges.size(); ++i)
        join.pieces.push_back({piecefilename(state.piecename, static_cast<int>(i)),
                               ranges[i].last - ranges[i].first + 1,
                               state.piece_sha256_hashes.at(i)});
    return shell_join_script(join);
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
