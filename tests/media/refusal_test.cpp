// The refusals that the medium of the pieces' folder calls for, made before anything is
// written: a FAT file system's 4 GiB limit, and a folder that cannot be written.
#include "engine/splitplan.h"
#include "media/mountedimage.h"
#include "support/files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// Takes the settings; plans them in the current folder and gives the refusal, or a refusal
// numbered 0 when the plan was accepted (-1 when it failed).
Refusal plan_here(const SplitSettings& settings) {
    SplitState state;
    const PlanOutcome outcome = makeplan(settings, state);
    if (const auto* refused = std::get_if<Refusal>(&outcome))
        return *refused;
    return Refusal{std::get_if<SplitPlan>(&outcome) ? 0 : -1, "", {}, {}, {}};
}

struct fat_case {
    const char* name;
    SplitMode mode;
    const char* text;
    std::int64_t source_length;
    int refusal; // 0: accepted
};

class OntoFat : public ::testing::TestWithParam<fat_case> {};

// A sparse source on the local disk, the pieces' folder on FAT32 (fusefat below 512 MiB
// counts no blocks, so no free-space refusal stands in the way).
TEST_P(OntoFat, RefusesAPieceOf4GiBOrMore) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    const fat_case& c = GetParam();
    const TempFolder local;
    writefile(local / "big.iso", "");
    fs::resize_file(local / "big.iso", static_cast<std::uintmax_t>(c.source_length));
    const mounted_image stick(medium_kind::fat32, 64);
    const CurrentFolder here(stick.folder());

    const SplitSettings settings{c.mode, c.text, c.text, (local / "big.iso").string(), "part"};
    const Refusal refused = plan_here(settings);
    EXPECT_EQ(refused.number, c.refusal) << refused.message;
    if (c.refusal == 17) {
        const SplitInput box = c.mode == SplitMode::size ? SplitInput::size : SplitInput::number;
        EXPECT_EQ(refused.marked, std::vector<SplitInput>{box});
        EXPECT_EQ(refused.focus, box);
        EXPECT_NE(refused.message.find("4 GB"), std::string::npos) << refused.message;
    }
    EXPECT_TRUE(fs::is_empty(stick.folder()));
}

constexpr std::int64_t gib4 = std::int64_t{1} << 32;

INSTANTIATE_TEST_SUITE_P(
    Limit, OntoFat,
    ::testing::Values(fat_case{"PresetIsAccepted", SplitMode::size, "4194303", gib4 + 4096, 0},
                      fat_case{"FourGiBPiece", SplitMode::size, "4194304", gib4 + 4096, 17},
                      fat_case{"TwoHalvesJustBelow", SplitMode::number, "2", 2 * gib4 - 2, 0},
                      fat_case{"TwoHalvesOfFourGiB", SplitMode::number, "2", 2 * gib4, 17}),
    [](const auto& info) { return std::string(info.param.name); });

class FromReadOnly : public ::testing::TestWithParam<read_only_kind> {};

// The source on a disc or a read-only mount, the pieces beside it as the window proposes.
TEST_P(FromReadOnly, RefusesTheFolderAsUnwritable) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    const TempFolder contents;
    writefile(contents / "source.bin", randombytes(5000));
    const mounted_image disc(GetParam(), contents.path());
    const CurrentFolder here(disc.folder());

    const SplitSettings settings{SplitMode::size, "1", "", (disc.folder() / "source.bin").string(),
                                 (disc.folder() / "part").string()};
    const Refusal refused = plan_here(settings);
    EXPECT_EQ(refused.number, 18) << refused.message;
    EXPECT_NE(refused.message.find("cannot be written"), std::string::npos) << refused.message;
    EXPECT_EQ(refused.marked, std::vector<SplitInput>{SplitInput::pieces});
}

INSTANTIATE_TEST_SUITE_P(Media, FromReadOnly,
                         ::testing::Values(read_only_kind::squashfs, read_only_kind::bind),
                         [](const auto& info) {
                             return std::string(info.param == read_only_kind::squashfs
                                                    ? "Squashfs"
                                                    : "ReadOnlyBind");
                         });

} // namespace
