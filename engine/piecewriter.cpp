// The piece writer: the kernel's copy where offered, the block path otherwise.
#include "engine/piecewriter.h"

#include "engine/filecallthread.h"
#include "engine/filehandle.h"
#include "engine/kernelcopy.h"
#include "engine/piececopypool.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Takes both files, the 0-based offset, the byte count and the run's copies; copies them
// through one block buffer of 64001 bytes and one rest buffer of the exact remaining size.
void copyinblocks(const FileHandle& source, FileHandle& piece, std::int64_t offset,
                  std::int64_t count, copy_run_context& run) {
    source.move_to_offset(offset);
    const std::int64_t blocks = count / pieceblock;
    const std::int64_t rest = count - pieceblock * blocks;
    std::vector<char> block(pieceblock);
    for (std::int64_t i = 0; i < blocks; ++i) {
        source.readexactly(block.data(), block.size());
        piece.writeall(std::string_view(block.data(), block.size()));
        run.write_behind(piece, (i + 1) * pieceblock);
        run.between_rounds();
    }
    if (rest > 0) {
        std::vector<char> remainder(static_cast<std::size_t>(rest));
        source.readexactly(remainder.data(), remainder.size());
        piece.writeall(std::string_view(remainder.data(), remainder.size()));
    }
}

// Takes a piece's path; opens it for writing and gives its status. A create in a folder of
// many files takes 50 ms on a FAT32 stick through FUSE: once one is slow, the rest are made
// on the file call thread while this one pumps.
FileHandle create_piece(const std::filesystem::path& piece, open_file_status& status,
                        copy_run_context& run) {
    std::optional<FileHandle> opened;
    run_file_calls_once_slow([&] { opened.emplace(open_piece_file(piece, status)); },
                             [&run] { run.between_rounds(); }, run.creates_slow);
    return std::move(*opened);
}

// Takes the source, a piece file, its byte count and the run's copies; opens the piece
// anew, empty, its space reserved where that pays.
FileHandle open_empty_piece(const FileHandle& source, const std::filesystem::path& piece,
                            std::int64_t count, copy_run_context& run) {
    open_file_status status;
    FileHandle to = create_piece(piece, status, run);
    emptyunlesssource(run.source_status(source), to, status);
    if (run.reservation_pays(to))
        reserve_piece_space(to, status, count);
    return to;
}

} // namespace

void writepart(const FileHandle& source, const std::filesystem::path& piece, std::int64_t first,
               std::int64_t last, copy_run_context& run) {
    try {
        const std::int64_t count = last - first + 1;
        FileHandle to = open_empty_piece(source, piece, count, run);
        if (!copyinkernel(source, to, first - 1, count, run))
            copyinblocks(source, to, first - 1, count, run);
        run.keep_piece(std::move(to), count);
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
}

std::optional<std::string> small_source_bytes(const FileHandle& source, std::int64_t length,
                                              std::int64_t longest_piece) {
    if (length > whole_source_limit || longest_piece > small_piece_limit)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    try {
        source.move_to_offset(0);
        source.readexactly(bytes.data(), bytes.size());
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
    return bytes;
}

void writepart_from(const FileHandle& source, const std::filesystem::path& piece,
                    std::string_view bytes, copy_run_context& run) {
    try {
        open_file_status status;
        FileHandle to = create_piece(piece, status, run);
        emptyunlesssource(run.source_status(source), to, status);
        to.writeall(bytes);
        run.keep_piece(std::move(to), static_cast<std::int64_t>(bytes.size()));
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
}

void writeparts_side_by_side(const FileHandle& source,
                             const std::vector<std::filesystem::path>& pieces,
                             const std::vector<PieceRange>& ranges, int workers,
                             copy_run_context& run, const std::function<void(int)>& finished) {
    try {
        std::vector<FileHandle> files;
        std::vector<kernel_copy_job> jobs;
        files.reserve(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::int64_t count = ranges[i].last - ranges[i].first + 1;
            files.push_back(open_empty_piece(source, pieces[i], count, run));
            run.between_rounds();
        }
        for (std::size_t i = 0; i < pieces.size(); ++i)
            jobs.push_back({&files[i], ranges[i].first - 1, ranges[i].last - ranges[i].first + 1});
        const std::vector<bool> declined = copy_side_by_side(source, jobs, workers, run, finished);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // What the kernel declined on a worker is copied here, as a piece on its own is.
            if (declined[i] && !copyinkernel(source, files[i], jobs[i].offset, jobs[i].count, run))
                copyinblocks(source, files[i], jobs[i].offset, jobs[i].count, run);
            run.keep_piece(std::move(files[i]), jobs[i].count);
        }
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
}

void writepart(const FileHandle& source, const std::filesystem::path& piece, std::int64_t first,
               std::int64_t last) {
    copy_run_context run;
    writepart(source, piece, first, last, run);
    try {
        run.flush_pieces();
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
}
