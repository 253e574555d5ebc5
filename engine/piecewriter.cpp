#include "engine/piecewriter.h"

#include "engine/filehandle.h"
#include "engine/kernelcopy.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Takes an open file; gives its status (device, inode, type).
struct stat statusof(const FileHandle& file) {
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0)
        throw FileFailure(file.path(), "cannot query: " + systemreason(errno));
    return status;
}

// Takes the open source and opens the piece for writing, refusing when it is the source
// itself; only then empties it, so that the source is never truncated.
void openpiece(const FileHandle& source, const FileHandle& piece) {
    const struct stat from = statusof(source);
    const struct stat to = statusof(piece);
    if (from.st_dev == to.st_dev && from.st_ino == to.st_ino)
        throw FileFailure(piece.path(), "is the file being split");
    // A device such as /dev/full cannot be truncated; a write to it fails on its own. A new,
    // empty piece is left alone: ext4 takes a truncate to 0 for a file being replaced and
    // then pushes the piece's data towards the disk when it is closed, which slows a run.
    if (S_ISREG(to.st_mode) && to.st_size > 0 && ::ftruncate(piece.descriptor(), 0) != 0)
        throw FileFailure(piece.path(), "cannot empty: " + systemreason(errno));
}

// Takes both files, the 0-based offset and the byte count; copies them through one block
// buffer of 64001 bytes and one rest buffer of the exact remaining size.
void copyinblocks(FileHandle& source, FileHandle& piece, std::int64_t offset, std::int64_t count) {
    if (::lseek(source.descriptor(), offset, SEEK_SET) < 0)
        throw FileFailure(source.path(), "cannot seek: " + systemreason(errno));
    const std::int64_t blocks = count / pieceblock;
    const std::int64_t rest = count - pieceblock * blocks;
    std::vector<char> block(pieceblock);
    for (std::int64_t i = 0; i < blocks; ++i) {
        source.readexactly(block.data(), block.size());
        piece.writeall(std::string_view(block.data(), block.size()));
    }
    if (rest > 0) {
        std::vector<char> remainder(static_cast<std::size_t>(rest));
        source.readexactly(remainder.data(), remainder.size());
        piece.writeall(std::string_view(remainder.data(), remainder.size()));
    }
}

} // namespace

void writepart(const std::filesystem::path& source, const std::filesystem::path& piece,
               std::int64_t first, std::int64_t last) {
    try {
        // Non-blocking, so that a FIFO given as the source cannot hang the open.
        FileHandle from(source, O_RDONLY | O_NONBLOCK);
        if (!S_ISREG(statusof(from).st_mode))
            throw FileFailure(source, "is not a regular file");
        FileHandle to(piece, O_WRONLY | O_CREAT);
        openpiece(from, to);
        const std::int64_t count = last - first + 1;
        if (!copyinkernel(from, to, first - 1, count))
            copyinblocks(from, to, first - 1, count);
        from.close();
        to.close();
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
}
