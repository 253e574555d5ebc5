// The window's event pump during a split of many small pieces onto a slow FUSE file system.
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "media/mountedimage.h"
#include "support/files.h"
#include "support/pumpgaps.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class OntoSlowMedium : public ::testing::TestWithParam<medium_kind> {};

// 20 KB in 200 pieces from the local disk, then the same again over them: every phase of the
// second run (the pieces, the join files and the record created, the closes, 202 old files
// aside and 202 new ones in place, the removals, the flushes) must let the window's events
// run. Without a pump between the renames, those on sshfs alone took over 200 ms; on a FAT32
// stick through fusefat one rename takes up to 265 ms and one create 50-80 ms, which no pump
// between two calls can cover.
TEST_P(OntoSlowMedium, ManySmallPiecesKeepTheWindowPumped) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    const medium_kind kind = GetParam();
    const temp_folder local;
    const std::string bytes = random_bytes(20000, 5);
    write_file(local / "source.bin", bytes);
    const mounted_image medium(kind, 16);
    const scoped_current_folder here(medium.folder());

    const split_settings settings{split_mode::number, "", "200", (local / "source.bin").string(),
                                  "part"};
    split_state planned;
    const plan_outcome outcome = makeplan(settings, planned);
    ASSERT_TRUE(std::holds_alternative<split_plan>(outcome));
    const auto split = [&](const split_reports& reports) {
        split_state state = planned;
        splitfile(settings.source_path, settings.pieces_path, std::get<split_plan>(outcome),
                  medium.folder(), state, reports);
    };
    split({});
    // Loose, for a busy machine: the run aims at one pump every 16 ms, its slow file calls
    // made on a thread of their own meanwhile.
    const auto gap = best_longest_pump_gap(split, 50ms);
    EXPECT_LT(gap, 50ms) << std::chrono::duration_cast<std::chrono::milliseconds>(gap).count()
                         << " ms without a pump";
    EXPECT_EQ(join_pieces(medium.folder(), "part", 200), bytes);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, OntoSlowMedium,
                         ::testing::Values(medium_kind::fat32, medium_kind::exfat,
                                           medium_kind::ntfs, medium_kind::sshfs),
                         [](const auto& info) { return medium_name(info.param); });

} // namespace
