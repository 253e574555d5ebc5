// The system calls that the kernel declines: the in-kernel copies between two file systems
// and under a seccomp filter as in containers (the run takes the next way once and stays
// exact), and the mode change that a file system refuses (the script keeps its mode).
#include "media/mountedimage.h"
#include "support/files.h"
#include "support/shell.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Takes a trace and a call's name; gives how many times the call was made.
int calls_in(const std::string& trace, const std::string& call) {
    int count = 0;
    for (std::size_t at = trace.find(" " + call + "("); at != std::string::npos;
         at = trace.find(" " + call + "(", at + 1))
        ++count;
    return count;
}

struct declined_case {
    const char* name;
    bool onto_image;      // the pieces go onto an ext4 image, the source stays local
    const char* refused;  // the calls that the filter refuses with EPERM, or none
    int splices_at_least; // splice calls: 1 where it too is refused, once
    bool splices_exactly;
};

class DeclinedCopy : public ::testing::TestWithParam<declined_case> {};

// A split of 5 pieces, under strace: copy_file_range is tried once a run, then the pipe.
TEST_P(DeclinedCopy, TakesTheNextWayOnceAndStaysExact) {
    const declined_case& c = GetParam();
    if (c.onto_image && !fuse_is_available())
        GTEST_SKIP() << "/dev/fuse is absent: no image is mounted here";
    const temp_folder local;
    const std::string bytes = random_bytes(300000, 3);
    write_file(local / "source.bin", bytes);
    std::optional<mounted_image> image;
    if (c.onto_image)
        image.emplace(medium_kind::ext4, 16);
    const fs::path folder = image ? image->folder() : local.path();

    // LeakSanitizer cannot work under ptrace, so a sanitizer build's run leaves it off.
    std::string command = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                          "strace -f -qq -e trace=copy_file_range,splice -o " +
                          shell_word((local / "trace").string()) + " ";
    if (c.refused)
        command +=
            shell_word(VODADU_REFUSECALLS) + " " + std::to_string(EPERM) + " " + c.refused + " ";
    command += shell_word(VODADU_SPLITDRIVER) + " " + shell_word(folder.string()) + " size 64 " +
               shell_word((local / "source.bin").string()) + " piece";
    const shell_run run = run_shell(command + " 2>&1");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(join_pieces(folder, "piece", 5), bytes);
    const std::string trace = read_file(local / "trace");
    EXPECT_EQ(calls_in(trace, "copy_file_range"), 1) << trace;
    if (c.splices_exactly)
        EXPECT_EQ(calls_in(trace, "splice"), c.splices_at_least) << trace;
    else
        EXPECT_GE(calls_in(trace, "splice"), c.splices_at_least) << trace;
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, DeclinedCopy,
    ::testing::Values(declined_case{"AcrossFileSystems", true, nullptr, 10, false},
                      declined_case{"RangeCopyRefused", false, "copy_file_range", 10, false},
                      declined_case{"BothRefused", false, "both", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The kernel's vfat with "showexec" answers chmod with EPERM, some shares with EOPNOTSUPP
// (fusefat's ENOSYS is met on a real mount in the media table).
TEST(RefusedModeChange, LeavesTheScriptsModeAndSplitsExactly) {
    for (const int refusal : {EPERM, EOPNOTSUPP}) {
        const temp_folder local;
        const std::string bytes = random_bytes(200000, 4);
        write_file(local / "source.bin", bytes);
        const shell_run run = run_shell(
            "umask 022 && " + shell_word(VODADU_REFUSECALLS) + " " + std::to_string(refusal) +
            " chmod " + shell_word(VODADU_SPLITDRIVER) + " " + shell_word(local.path().string()) +
            " size 64 " + shell_word((local / "source.bin").string()) + " piece 2>&1");
        ASSERT_EQ(run.exit_code, 0) << refusal << ": " << run.output;
        EXPECT_EQ(join_pieces(local.path(), "piece", 4), bytes);
        struct stat script {};
        ASSERT_EQ(::stat((local / "source.bin.sh").c_str(), &script), 0);
        EXPECT_EQ(script.st_mode & 0777, 0644u) << refusal;
    }
}

} // namespace
