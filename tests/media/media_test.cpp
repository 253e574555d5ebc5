// Splits onto real file systems mounted from image files, and joins back there.
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "media/mountedimage.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/winecmd.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Takes the source, the size text and the state to fill; plans and runs a split into the
// current folder as the window does. Gives the refusal's number, 0 when the plan was taken.
int split_here(const fs::path& source, const std::string& size_text, split_state& state) {
    const split_settings settings{split_mode::size, size_text, "", source.string(), "part"};
    const plan_outcome outcome = makeplan(settings, state);
    if (const auto* refused = std::get_if<Refusal>(&outcome))
        return refused->number;
    if (std::get_if<plan_failure>(&outcome))
        return -1;
    splitfile(source.string(), "part", std::get<split_plan>(outcome), fs::current_path(), state,
              {});
    return 0;
}

class OntoMedium : public ::testing::TestWithParam<medium_kind> {};

// One split from the local disk onto the medium, then each join file that works there: the
// shell script under dash, the batch file under Wine's cmd (whose own copy cannot write to
// fusefat, whatever wrote the pieces), and the script again with its delete lines.
TEST_P(OntoMedium, SplitsExactlyAndJoinsBack) {
    if (!fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no FUSE file system can be mounted";
    const medium_kind kind = GetParam();
    const temp_folder local;
    const std::string bytes = random_bytes(300000, 7);
    write_file(local / "source.bin", bytes);
    const mounted_image medium(kind, kind == medium_kind::fat32 ? 64 : 16);
    const fs::path stick = medium.folder();
    const scoped_current_folder here(stick);

    split_state state;
    ASSERT_EQ(split_here(local / "source.bin", "64", state), 0);
    const std::set<std::string> outputs{"part.0", "part.1",         "part.2",       "part.3",
                                        "part.4", "source.bin.bat", "source.bin.sh"};
    EXPECT_EQ(names_in(stick), outputs);
    EXPECT_EQ(join_pieces(stick, "part", 5), bytes);
    if (kind == medium_kind::ext4) {
        EXPECT_NE(fs::status(stick / "source.bin.sh").permissions() & fs::perms::owner_exec,
                  fs::perms::none);
    }

    const std::string in_stick = "cd " + shell_word(stick.string()) + " && ";
    const shell_run sh = run_shell(in_stick + "dash source.bin.sh 2>&1");
    EXPECT_EQ(sh.exit_code, 0) << sh.output;
    EXPECT_EQ(read_file(stick / "source.bin"), bytes);
    fs::remove(stick / "source.bin");

    if (kind != medium_kind::fat32) {
        const batch_run bat = run_batch(stick, "source.bin.bat");
        EXPECT_EQ(bat.exit_code, 0) << bat.output;
        EXPECT_EQ(read_file(stick / "source.bin"), bytes);
        fs::remove(stick / "source.bin");
    }

    appendbatch(state);
    const shell_run deleting = run_shell(in_stick + "dash source.bin.sh 2>&1");
    EXPECT_EQ(deleting.exit_code, 0) << deleting.output;
    EXPECT_EQ(read_file(stick / "source.bin"), bytes);
    EXPECT_EQ(names_in(stick), (std::set<std::string>{"source.bin", "source.bin.bat"}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, OntoMedium,
                         ::testing::Values(medium_kind::fat32, medium_kind::exfat,
                                           medium_kind::ntfs, medium_kind::ext4,
                                           medium_kind::sshfs),
                         [](const auto& info) { return medium_name(info.param); });

} // namespace
