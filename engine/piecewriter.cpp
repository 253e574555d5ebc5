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
void copy_in_blocks(const opened_file& source, opened_file& piece, std::int64_t offset,
                    std::int64_t count, copy_run_context& run) {
    source.move_to_offset(offset);
    const std::int64_t blocks = count / piece_block;
    const std::int64_t rest = count - piece_block * blocks;
    std::vector<char> block(piece_block);
    for (std::int64_t i = 0; i < blocks; ++i) {
        source.read_exactly(block.data(), block.size());
        piece.write_all(std::string_view(block.data(), block.size()));
        run.write_behind(piece, (i + 1) * piece_block);
        run.between_rounds();
    }
    if (rest > 0) {
        std::vector<char> remainder(static_cast<std::size_t>(rest));
        source.read_exactly(remainder.data(), remainder.size());
        piece.write_all(std::string_view(remainder.data(), remainder.size()));
    }
}

// Takes the run's copies and a call that opens a piece; makes the call and gives the piece. A
// create in a folder of many files takes 50 ms on a FAT32 stick through FUSE: once one is
// slow, the rest are made on the file call thread while this one pumps.
template <typename Open> opened_file create_with_pumps(copy_run_context& run, const Open& open) {
    std::optional<opened_file> opened;
    run_file_calls_once_slow([&] { opened.emplace(open()); }, [&run] { run.between_rounds(); },
                             run.creates_slow);
    return std::move(*opened);
}

// Takes a piece's path; opens it for writing and gives its status.
opened_file create_piece(const std::filesystem::path& piece, open_file_status& status,
                         copy_run_context& run) {
    return create_with_pumps(run, [&] { return open_piece_file(piece, status); });
}

// Takes a new piece's path; creates it, refused when the name exists (no status to take:
// nothing there can be the source).
opened_file create_new_piece(const std::filesystem::path& piece, copy_run_context& run) {
    return create_with_pumps(run,
                             [&] { return opened_file(piece, open_intent::create_scratch_entry); });
}

// Takes the source, a piece file, its byte count and the run's copies; opens the piece
// anew, empty, its space reserved where that pays.
opened_file open_empty_piece(const opened_file& source, const std::filesystem::path& piece,
                             std::int64_t count, copy_run_context& run) {
    open_file_status status;
    opened_file to = create_piece(piece, status, run);
    empty_unless_source(run.source_status(source), to, status);
    if (run.reservation_pays(to))
        reserve_piece_space(to, status, count);
    return to;
}

} // namespace

void writepart(const opened_file& source, const std::filesystem::path& piece, std::int64_t first,
               std::int64_t last, copy_run_context& run) {
    try {
        const std::int64_t count = last - first + 1;
        opened_file to = open_empty_piece(source, piece, count, run);
        if (!copy_in_kernel(source, to, first - 1, count, run))
            copy_in_blocks(source, to, first - 1, count, run);
        run.keep_piece(std::move(to), count);
    } catch (const file_failure& failure) {
        throw severe_failure(failure);
    }
}

std::optional<std::string> small_source_bytes(const opened_file& source, std::int64_t length,
                                              std::int64_t longest_piece) {
    if (length > whole_source_limit || longest_piece > small_piece_limit)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    try {
        source.move_to_offset(0);
        source.read_exactly(bytes.data(), bytes.size());
    } catch (const file_failure& failure) {
        throw severe_failure(failure);
    }
    return bytes;
}

void writepart_from(const std::filesystem::path& piece, std::string_view bytes,
                    copy_run_context& run) {
    try {
        opened_file to = create_new_piece(piece, run);
        to.write_all(bytes);
        run.keep_piece(std::move(to), static_cast<std::int64_t>(bytes.size()));
    } catch (const file_failure& failure) {
        throw severe_failure(failure);
    }
}

void writeparts_side_by_side(const opened_file& source,
                             const std::vector<std::filesystem::path>& pieces,
                             const std::vector<piece_range>& ranges, int workers,
                             copy_run_context& run, const std::function<void(int)>& finished) {
    try {
        std::vector<opened_file> files;
        std::vector<kernel_copy_job> jobs;
        files.reserve(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::int64_t count = ranges[i].length();
            files.push_back(open_empty_piece(source, pieces[i], count, run));
            run.between_rounds();
        }
        for (std::size_t i = 0; i < pieces.size(); ++i)
            jobs.push_back({&files[i], ranges[i].first - 1, ranges[i].length()});
        const std::vector<bool> declined = copy_side_by_side(source, jobs, workers, run, finished);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // What the kernel declined on a worker is copied here, as a piece on its own is.
            if (declined[i] &&
                !copy_in_kernel(source, files[i], jobs[i].offset, jobs[i].count, run))
                copy_in_blocks(source, files[i], jobs[i].offset, jobs[i].count, run);
            run.keep_piece(std::move(files[i]), jobs[i].count);
            // Each keep may wait for the disk a little, and onto FUSE there are many.
            run.between_rounds();
        }
    } catch (const file_failure& failure) {
        throw severe_failure(failure);
    }
}

void writepart(const opened_file& source, const std::filesystem::path& piece, std::int64_t first,
               std::int64_t last) {
    copy_run_context run;
    writepart(source, piece, first, last, run);
    try {
        run.flush_pieces();
    } catch (const file_failure& failure) {
        throw severe_failure(failure);
    }
}
