// Splits large enough for the write-behind onto real file systems: the pieces' bytes go
// towards the disk while later pieces are copied, by a flush of the whole file system on FUSE,
// where the pieces are also copied side by side.
#include "engine/filefailure.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "media/mountedimage.h"
#include "support/files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Takes a folder; gives every file in it with its bytes.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : names_in(folder))
        contents[name] = read_file(folder / name);
    return contents;
}

// Takes the source and the reports; plans and runs a split of it in 1400 KB pieces named
// "part" into the current folder.
void split_here(const fs::path& source, const split_reports& reports) {
    const split_settings settings{split_mode::size, "1400", "", source.string(), "part"};
    split_state state;
    const plan_outcome outcome = makeplan(settings, state);
    ASSERT_TRUE(std::holds_alternative<split_plan>(outcome));
    splitfile(settings.source_path, "part", std::get<split_plan>(outcome), fs::current_path(),
              state, reports);
}

class WrittenBehind : public ::testing::TestWithParam<medium_kind> {};

// Over an earlier run's three pieces, a run of 9 MiB whose source shrinks once five pieces
// (two windows of the write-behind) are written, or with the first report after that, fails and leaves every earlier file as it
// was; the same run again replaces them with exact pieces.
TEST_P(WrittenBehind, ReplacesEarlierPiecesExactlyOrLeavesThemAsTheyWere) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    const temp_folder local;
    const std::string earlier = random_bytes(3 << 20, 3), later = random_bytes(9 << 20, 4);
    write_file(local / "a.bin", earlier);
    write_file(local / "b.bin", later);
    const mounted_image medium(GetParam(), 48);
    const fs::path folder = medium.folder();
    const scoped_current_folder here(folder);
    split_here(local / "a.bin", {});
    ASSERT_EQ(join_pieces(folder, "part", 3), earlier);
    const auto before = contents_of(folder);

    // Side by side, several pieces may end within one report, so "piece 6" may be skipped.
    split_reports shrinking;
    bool shrunk = false;
    shrinking.piece = [&](int k, int) {
        if (k >= 6 && !shrunk) {
            fs::resize_file(local / "b.bin", 1 << 20);
            shrunk = true;
        }
    };
    EXPECT_THROW(split_here(local / "b.bin", shrinking), file_failure);
    EXPECT_EQ(contents_of(folder), before);

    write_file(local / "b.bin", later);
    split_here(local / "b.bin", {});
    EXPECT_EQ(join_pieces(folder, "part", 7), later);
    EXPECT_FALSE(fs::exists(folder / "part.7"));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, WrittenBehind,
                         ::testing::Values(medium_kind::fat32, medium_kind::exfat,
                                           medium_kind::ntfs, medium_kind::sshfs,
                                           medium_kind::ext4),
                         [](const auto& info) { return medium_name(info.param); });

} // namespace
