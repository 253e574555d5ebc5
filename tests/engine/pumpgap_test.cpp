// How long a run leaves the window without an event pump: within long pieces, and while a
// small run's flush writes what other programs left waiting on the file system. These tests
// measure time, so they run alone.
#include "engine/splitrun.h"
#include "support/files.h"
#include "support/pumpgaps.h"
#include "support/tempfoldertest.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PumpGap : public TempFolderTest {
protected:
    split_state state;
};

TEST_F(PumpGap, PumpsWithinLongPiecesSoTheWindowNeverWaitsLong) {
    // Two pieces of 256 MiB, each far longer to copy and flush than the bound; a source full
    // of holes costs nothing to make and as much to copy as any other.
    constexpr std::uintmax_t length = std::uintmax_t(512) << 20;
    fs::create_directories("in");
    { std::ofstream("in/source.bin"); }
    fs::resize_file("in/source.bin", length);
    // Loose, for a busy machine: the run aims at one pump every 16 ms.
    const auto bound = std::chrono::milliseconds(250);
    const auto longest = best_longest_pump_gap(
        [&](const split_reports& reports) {
            splitfile("in/source.bin", "p",
                      plan_of("in/source.bin", "p", length / 2.0, 2, double(length)), ".", state,
                      reports);
        },
        bound);
    EXPECT_LT(longest, bound)
        << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
    EXPECT_EQ(fs::file_size("p.0") + fs::file_size("p.1"), length);
}

TEST_F(PumpGap, PumpsWhileASmallRunsFlushWritesWhatOthersLeftWaiting) {
    // 200 pieces of 100 bytes fill no write-behind window; their one flush of the file system
    // also writes what other programs left waiting there, here 128 MiB written over before
    // each run, which takes this disk far longer than the bound.
    const std::string bytes = random_bytes(20000, 3);
    write_file("source.bin", bytes);
    const int other = ::open("other.bin", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    const std::string block(1 << 20, 'x');
    // Loose, for a busy machine: the run aims at one pump every 16 ms.
    const auto bound = std::chrono::milliseconds(250);
    const auto longest = best_longest_pump_gap(
        [&](const split_reports& reports) {
            for (off_t at = 0; at < off_t(128) << 20; at += off_t(block.size()))
                ASSERT_EQ(::pwrite(other, block.data(), block.size(), at), off_t(block.size()));
            // The run's gaps count from its start.
            reports.pump();
            splitfile("source.bin", "p", plan_of("source.bin", "p", 100, 200, 20000), ".", state,
                      reports);
        },
        bound);
    ::close(other);
    EXPECT_LT(longest, bound)
        << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
    EXPECT_EQ(join_pieces(".", "p", 200), bytes);
}

} // namespace
