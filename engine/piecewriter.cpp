// The piece writer: the kernel's copy where offered, the block path otherwise.
#include "engine/piecewriter.h"

#include "engine/filehandle.h"
#include "engine/kernelcopy.h"

#include <string_view>
#include <vector>

namespace {

// Takes both files, the 0-based offset and the byte count; copies them through one block
// buffer of 64001 bytes and one rest buffer of the exact remaining size.
void copyinblocks(const FileHandle& source, FileHandle& piece, std::int64_t offset,
                  std::int64_t count) {
    source.move_to_offset(offset);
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

void writepart(const FileHandle& source, const std::filesystem::path& piece, std::int64_t first,
               std::int64_t last) {
    try {
        FileHandle to = open_piece_file(piece);
        emptyunlesssource(source, to);
        const std::int64_t count = last - first + 1;
        if (!copyinkernel(source, to, first - 1, count))
            copyinblocks(source, to, first - 1, count);
        to.close();
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
}
