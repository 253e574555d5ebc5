// Splits large enough for the write-behind onto real file systems: the pieces' bytes go
// towards the disk while later pieces are copied, by a flush of the whole file system on FUSE.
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
        contents[name] = readfile(folder / name);
    return contents;
}

// Takes the source and the reports; plans and runs a split of it in 1400 KB pieces named
// "part" into the current folder.
void split_here(const fs::path& source, const SplitReports& reports) {
    const SplitSettings settings{SplitMode::size, "1400", "", source.string(), "part"};
    SplitState state;
    const PlanOutcome outcome = makeplan(settings, state);
    ASSERT_TRUE(std::holds_alternative<SplitPlan>(outcome));
    splitfile(settings.sourcepath, "part", std::get<SplitPlan>(outcome), fs::current_path(), state,
              reports);
}

class WrittenBehind : public ::testing::TestWithParam<medium_kind> {};

// Over an earlier run's three pieces, a run of 9 MiB whose source shrinks once five pieces
// (two windows of the write-behind) are written fails and leaves every earlier file as it
// was; the same run again replaces them with exact pieces.
TEST_P(WrittenBehind, ReplacesEarlierPiecesExactlyOrLeavesThemAsTheyWere) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    const TempFolder local;
    const std::string earlier = randombytes(3 << 20, 3), later = randombytes(9 << 20, 4);
    writefile(local / "a.bin", earlier);
    writefile(local / "b.bin", later);
    const mounted_image medium(GetParam(), 48);
    const fs::path folder = medium.folder();
    const CurrentFolder here(folder);
    split_here(local / "a.bin", {});
    ASSERT_EQ(joinpieces(folder, "part", 3), earlier);
    const auto before = contents_of(folder);

    SplitReports shrinking;
    shrinking.piece = [&](int k, int) {
        if (k == 6)
            fs::resize_file(local / "b.bin", 1 << 20);
    };
    EXPECT_THROW(split_here(local / "b.bin", shrinking), FileFailure);
    EXPECT_EQ(contents_of(folder), before);

    writefile(local / "b.bin", later);
    split_here(local / "b.bin", {});
    EXPECT_EQ(joinpieces(folder, "part", 7), later);
    EXPECT_FALSE(fs::exists(folder / "part.7"));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, WrittenBehind,
                         ::testing::Values(medium_kind::exfat, medium_kind::ntfs,
                                           medium_kind::sshfs, medium_kind::ext4),
                         [](const auto& info) { return medium_name(info.param); });

} // namespace
