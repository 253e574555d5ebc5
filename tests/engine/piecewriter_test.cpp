#include "engine/piecewriter.h"

#include "support/files.h"
#include "support/tempfoldertest.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class WritePart : public TempFolderTest {
protected:
    const std::string bytes = random_bytes(200000);
    void SetUp() override { write_file("source.bin", bytes); }

    // Opens the source as a run does and writes the piece from it.
    static void write_part_of(const fs::path& source, const fs::path& piece, std::int64_t first,
                              std::int64_t last) {
        writepart(open_source_file(source), piece, first, last);
    }

    // Runs write_part_of and gives what() of the failure it must throw.
    static std::string failure_what(const fs::path& source, const fs::path& piece,
                                    std::int64_t first, std::int64_t last) {
        try {
            write_part_of(source, piece, first, last);
        } catch (const file_failure& failure) {
            return failure.what();
        }
        ADD_FAILURE() << "writepart did not fail";
        return "";
    }
};

TEST_F(WritePart, CopiesExactlyTheRangeAcrossBlockBoundaries) {
    const struct {
        std::int64_t first, last;
    } ranges[] = {
        {1, 64001},         // one whole block
        {1, 64000},         // only a rest
        {1, 64002},         // a block and a rest of one byte
        {7, 7},             // a single byte
        {10, 9},            // an empty range
        {135999, 200000},   // a block and a rest, ending at the source's last byte
        {1, 200000},        // three blocks and a rest
        {64002, 3 * 64001}, // two blocks exactly, starting past a block
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(std::to_string(r.first) + " to " + std::to_string(r.last));
        write_part_of("source.bin", "piece", r.first, r.last);
        EXPECT_EQ(read_file("piece"), bytes.substr(r.first - 1, r.last - r.first + 1));
    }
}

TEST_F(WritePart, CopiesLongRangesFromAnyPlaceInAPage) {
    const std::int64_t length = (3 << 20) + 5;
    const std::string large = random_bytes(length);
    write_file("large", large);
    for (const std::int64_t first : {1, 2, 4096, 4097, 4098, 70001}) {
        SCOPED_TRACE(first);
        write_part_of("large", "piece", first, length - 3);
        EXPECT_EQ(read_file("piece"), large.substr(first - 1, length - 3 - first + 1));
    }
}

TEST_F(WritePart, ReplacesALongerPieceAndJoinsAdjacentRanges) {
    write_file("a", std::string(300000, 'x'));
    write_part_of("source.bin", "a", 1, 70000);
    write_part_of(folder / "source.bin", folder / "b", 70001, 200000);
    EXPECT_EQ(read_file("a") + read_file("b"), bytes);
}

TEST_F(WritePart, CopiesAHighRangeOfASourceAbove4GiB) {
    const std::int64_t high = (4ll << 30) + 12345;
    write_file("big", "");
    fs::resize_file("big", 5ull << 30);
    {
        std::FILE* big = std::fopen("big", "r+b");
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(::fseeko(big, high - 1, SEEK_SET), 0);
        std::fwrite(bytes.data(), 1, 70000, big);
        ASSERT_EQ(std::fclose(big), 0);
    }
    write_part_of("big", "piece", high - 10, high + 69999);
    EXPECT_EQ(read_file("piece"), std::string(10, '\0') + bytes.substr(0, 70000));
}

TEST_F(WritePart, FailsNamingTheFileThatFailed) {
#ifdef _WIN32
    // Windows has neither /dev/full nor FIFOs: folders can be neither written nor read.
    fs::create_directory("full");
    fs::create_directory("fifo");
    const char* const full = "full";
#else
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    const char* const full = "/dev/full";
#endif
    const struct {
        const char* source;
        const char* piece;
        std::int64_t last;
        const char* named;
    } cases[] = {
        {"missing.bin", "piece", 100, "missing.bin"},
        {"source.bin", "nofolder/piece", 100, "nofolder/piece"},
        {"source.bin", full, 100000, full},
        {"source.bin", "piece", 200001, "source.bin"}, // shorter than planned
        {"fifo", "piece", 100, "fifo"},
    };
    // From the first byte and from inside a memory page, as the kernel copies differ there.
    for (const std::int64_t first : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.source) + " into " + c.piece + " from " +
                         std::to_string(first));
            fs::remove("piece");
            EXPECT_NE(failure_what(c.source, c.piece, first, c.last).find(c.named),
                      std::string::npos);
        }
    }
    EXPECT_FALSE(fs::exists("piece")) << "a source that cannot be read creates no piece";
}

// Windows programs meet neither symbolic links nor FIFOs here; the Win32 file layer's own
// test refuses a folder as a piece.
#ifndef _WIN32
TEST_F(WritePart, APieceNameThatIsNoPlainFileIsRefusedUntouched) {
    write_file("elsewhere.txt", "keep");
    fs::create_symlink("elsewhere.txt", "link");
    fs::create_symlink("missing.txt", "dangling");
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    // clang-format off
    const struct {
        const char* piece;
        const char* reason;
    } cases[] = {
        {"link",     "is a symbolic link"},
        {"dangling", "is a symbolic link"},
        {"folder",   "folder"},
        {"fifo",     "fifo"}, // opened without waiting for a reader
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_NE(failure_what("source.bin", c.piece, 1, 100).find(c.reason), std::string::npos);
    }
    EXPECT_EQ(read_file("elsewhere.txt"), "keep");
    EXPECT_FALSE(fs::exists("missing.txt"));
    EXPECT_TRUE(fs::is_fifo("fifo"));
}
#endif

TEST_F(WritePart, NeverWritesOntoItsSource) {
#ifdef _WIN32
    fs::create_hard_link("source.bin", "link");
#else
    fs::create_symlink("source.bin", "link");
#endif
    for (const char* piece : {"source.bin", "link", "./source.bin"}) {
        EXPECT_NE(failure_what("source.bin", piece, 1, 100).find(piece), std::string::npos);
        EXPECT_EQ(read_file("source.bin"), bytes) << piece;
    }
}

TEST_F(WritePart, APieceFromBytesIsAlwaysANewFileAndANameInUseIsLeftAlone) {
    write_file("taken", "keep");
    fs::create_hard_link("source.bin", "source link");
    const std::string_view piece = std::string_view(bytes).substr(100, 103);
    for (const char* name : {"taken", "source link"}) {
        SCOPED_TRACE(name);
        try {
            copy_run_context run;
            writepart_from(name, piece, run);
            ADD_FAILURE() << "a name in use took the piece";
        } catch (const severe_failure& failure) {
            EXPECT_EQ(failure.file(), name);
        }
    }
    EXPECT_EQ(read_file("taken"), "keep");
    EXPECT_EQ(read_file("source.bin"), bytes);
    {
        copy_run_context run;
        writepart_from("new", piece, run);
        run.flush_pieces();
    }
    EXPECT_EQ(read_file("new"), piece);
}

} // namespace
