// A split onto a nearly full stick, at free spaces around what the run needs: it is refused
// up front, or it completes, or it fails leaving the folder exactly as it was.
#include "engine/filefailure.h"
#include "engine/freespace.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "media/mountedimage.h"
#include "support/files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace {

// Takes a folder; gives its file system's free bytes and its unit.
std::pair<std::int64_t, std::int64_t> free_space_of(const fs::path& folder) {
    struct statvfs system {};
    if (::statvfs(folder.c_str(), &system) != 0)
        throw std::runtime_error("cannot statvfs " + folder.string());
    const auto unit = static_cast<std::int64_t>(system.f_frsize);
    return {static_cast<std::int64_t>(system.f_bavail) * unit, unit};
}

// Takes a filler file and the free space wanted; grows it with written zeros (no sparse
// file, which NTFS would make) or shrinks it until the free space is that, to a unit.
void fill_until_free(const fs::path& filler, std::int64_t wanted) {
    for (int round = 0; round < 6; ++round) {
        const auto [free_bytes, unit] = free_space_of(filler.parent_path());
        const std::int64_t extra = free_bytes - wanted;
        if (extra >= 0 && extra < unit)
            return;
        if (extra > 0) {
            std::ofstream out(filler, std::ios::binary | std::ios::app);
            out << std::string(static_cast<std::size_t>(extra), '\0');
        } else {
            const auto length = static_cast<std::int64_t>(fs::file_size(filler));
            fs::resize_file(filler, static_cast<std::uintmax_t>(
                                        std::max<std::int64_t>(0, length + extra - unit + 1)));
        }
    }
}

class NearlyFull : public ::testing::TestWithParam<medium_kind> {};

TEST_P(NearlyFull, IsRefusedOrCompletesOrLeavesTheFolderAsItWas) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    const temp_folder local;
    const std::string bytes = random_bytes(40 * 5120, 5);
    write_file(local / "source.bin", bytes);
    const mounted_image stick(GetParam(), 16);
    const fs::path folder = stick.folder();
    const scoped_current_folder here(folder);
    const std::int64_t unit = free_space_of(folder).second;
    // 40 pieces of 5 KB, each in whole units; the run's other files and names come on top:
    // the batch file and the script, each twice, with a check of every piece, and the
    // file records and names, some 30 to 40 units.
    const std::int64_t pieces = 40 * ((5120 + unit - 1) / unit * unit);

    int refused = 0, done = 0;
    for (std::int64_t above = 16 * unit; above <= 64 * unit; above += unit) {
        for (const std::string& name : names_in(folder))
            fs::remove_all(folder / name);
        write_file(folder / "filler", "");
        fill_until_free(folder / "filler", pieces + above);
        const std::set<std::string> before = names_in(folder);
        split_state state;
        const split_settings settings{split_mode::size, "5", "", (local / "source.bin").string(),
                                      "part"};
        const plan_outcome outcome = makeplan(settings, state);
        if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
            EXPECT_EQ(refusal->number, 16) << refusal->message;
            ++refused;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<split_plan>(outcome));
        try {
            splitfile(settings.source_path, "part", std::get<split_plan>(outcome),
                      fs::current_path(), state, {});
        } catch (const file_failure& failure) {
            EXPECT_EQ(names_in(folder), before) << above << " bytes above: " << failure.what();
            continue;
        }
        // The run was let through, so its delete lines must fit too.
        EXPECT_NO_THROW(appendbatch(state)) << above << " bytes above the pieces";
        EXPECT_EQ(join_pieces(folder, "part", 40), bytes);
        EXPECT_TRUE(fs::exists(folder / "source.bin.bat") && fs::exists(folder / "source.bin.sh"))
            << above << " bytes above the pieces";
        ++done;
    }
    // The free spaces tried lie on both sides of what the run needs.
    EXPECT_GT(refused, 0);
    EXPECT_GT(done, 0);
}

// fusefat counts in 1 KiB units whatever its clusters (and, below 512 MiB, counts no blocks);
// a file takes whole clusters, so the run is counted in those.
TEST(AllocationUnit, IsTheClusterBehindFusefatsUnits) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    for (const int sectors : {8, 32}) {
        const mounted_image stick(medium_kind::fat32, 1024, "-s " + std::to_string(sectors));
        const auto space = disk_space_of_folder(stick.folder());
        ASSERT_TRUE(space.has_value());
        EXPECT_EQ(space->block_bytes, sectors * 512);
    }
    const mounted_image small(medium_kind::fat32, 64);
    EXPECT_FALSE(disk_space_of_folder(small.folder()).has_value());
}

INSTANTIATE_TEST_SUITE_P(FileSystems, NearlyFull,
                         ::testing::Values(medium_kind::exfat, medium_kind::ntfs),
                         [](const auto& info) { return medium_name(info.param); });

} // namespace
