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
Refusal plan_here(const split_settings& settings) {
    split_state state;
    const plan_outcome outcome = makeplan(settings, state);
    if (const auto* refused = std::get_if<Refusal>(&outcome))
        return *refused;
    return Refusal{std::get_if<split_plan>(&outcome) ? 0 : -1, "", {}, {}, {}};
}

struct fat_case {
    const char* name;
    split_mode mode;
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
    const temp_folder local;
    write_file(local / "big.iso", "");
    fs::resize_file(local / "big.iso", static_cast<std::uintmax_t>(c.source_length));
    const mounted_image stick(medium_kind::fat32, 64);
    const scoped_current_folder here(stick.folder());

    const split_settings settings{c.mode, c.text, c.text, (local / "big.iso").string(), "part"};
    const Refusal refused = plan_here(settings);
    EXPECT_EQ(refused.number, c.refusal) << refused.message;
    if (c.refusal == 17) {
        const split_input box =
            c.mode == split_mode::size ? split_input::size : split_input::number;
        EXPECT_EQ(refused.marked, std::vector<split_input>{box});
        EXPECT_EQ(refused.focus, box);
        EXPECT_NE(refused.message.find("4 GB"), std::string::npos) << refused.message;
    }
    EXPECT_TRUE(fs::is_empty(stick.folder()));
}

constexpr std::int64_t gib4 = std::int64_t{1} << 32;

INSTANTIATE_TEST_SUITE_P(
    Limit, OntoFat,
    ::testing::Values(fat_case{"PresetIsAccepted", split_mode::size, "4194303", gib4 + 4096, 0},
                      fat_case{"FourGiBPiece", split_mode::size, "4194304", gib4 + 4096, 17},
                      fat_case{"TwoHalvesJustBelow", split_mode::number, "2", 2 * gib4 - 2, 0},
                      fat_case{"TwoHalvesOfFourGiB", split_mode::number, "2", 2 * gib4, 17}),
    [](const auto& info) { return std::string(info.param.name); });

class FromReadOnly : public ::testing::TestWithParam<read_only_kind> {};

// The source on a disc or a read-only mount, the pieces beside it as the window proposes.
TEST_P(FromReadOnly, RefusesTheFolderAsUnwritable) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    const temp_folder contents;
    write_file(contents / "source.bin", random_bytes(5000));
    const mounted_image disc(GetParam(), contents.path());
    const scoped_current_folder here(disc.folder());

    const split_settings settings{split_mode::size, "1", "",
                                  (disc.folder() / "source.bin").string(),
                                  (disc.folder() / "part").string()};
    const Refusal refused = plan_here(settings);
    EXPECT_EQ(refused.number, 18) << refused.message;
    EXPECT_NE(refused.message.find("cannot be written"), std::string::npos) << refused.message;
    EXPECT_EQ(refused.marked, std::vector<split_input>{split_input::pieces});
}

INSTANTIATE_TEST_SUITE_P(Media, FromReadOnly,
                         ::testing::Values(read_only_kind::squashfs, read_only_kind::bind),
                         [](const auto& info) {
                             return std::string(info.param == read_only_kind::squashfs
                                                    ? "Squashfs"
                                                    : "ReadOnlyBind");
                         });

} // namespace
