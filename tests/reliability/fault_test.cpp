// Faults of the file system and the kernel during a split, made with strace, ulimit, a small
// file system and non-regular sources. Whatever happens: the source keeps its bytes, nothing
// is reported done, no batch file is left, and the failure comes back to the caller.
#include "support/files.h"
#include "support/shell.h"
#include "support/tempfolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Exit statuses of the split driver.
constexpr int done = 0, refused = 2, failed = 3, severe = 4;

// What one run of the split driver gave back.
struct DriverRun {
    int exitcode = -1;
    int signal = 0;
    std::string outcome;         // the driver's first line
    std::set<std::string> files; // the run folder's files afterwards
    std::string output;
};

// Takes the driver's output and how it ended; gives its outcome and the files it listed.
DriverRun readdriver(const ShellRun& shell) {
    DriverRun run{shell.exitcode, shell.signal, "", {}, shell.output};
    std::istringstream lines(shell.output);
    std::getline(lines, run.outcome);
    bool listing = false;
    for (std::string line; std::getline(lines, line);) {
        if (listing)
            run.files.insert(line);
        listing = listing || line == "files:";
    }
    return run;
}

class Faults : public ::testing::Test {
protected:
    TempFolder folder;
    const fs::path source = folder / "in" / "source.bin";
    const fs::path run = folder / "run";
    std::string bytes;

    void SetUp() override {
        fs::create_directories(folder / "in");
        fs::create_directories(run);
        bytes = randombytes(30000, 7);
        writefile(source, bytes);
    }

    // Takes a command prefix (maybe empty), the driver's arguments after its folder and its
    // options; runs the driver in the run folder under that prefix.
    DriverRun drive(const std::string& prefix, const std::vector<std::string>& arguments,
                    bool blocks = false, const std::string& options = "") {
        std::string command = prefix + " " + shellword(VODADU_SPLITDRIVER) + " " + options;
        if (blocks)
            command += " --blocks";
        command += " " + shellword(run.string());
        for (const std::string& argument : arguments)
            command += " " + shellword(argument);
        return readdriver(runshell(command + " 2>&1"));
    }

    // Takes a run and the exit status it must have; checks the four promises: the source
    // unchanged, nothing done, no batch file, the failure reported with that status.
    void expectnothinglost(const DriverRun& got, int status, const std::string& sourcebytes) {
        EXPECT_EQ(got.signal, 0) << got.output;
        EXPECT_EQ(got.exitcode, status) << got.output;
        EXPECT_FALSE(got.outcome.starts_with("done")) << got.output;
        // A batch file may be there only when it is the source itself, left untouched.
        for (const std::string& name : got.files)
            EXPECT_FALSE(name.ends_with(".bat") && !fs::equivalent(run / name, source))
                << name << " left after: " << got.outcome;
        EXPECT_TRUE(readfile(source) == sourcebytes) << "the source changed";
    }
    void expectnothinglost(const DriverRun& got, int status) {
        expectnothinglost(got, status, bytes);
    }
};

// The two ways the piece writer copies: the kernel's in-place copy and the block path.
const bool bothpaths[] = {false, true};

// Takes a strace fault and the path it concerns; gives the strace prefix that injects it
// and writes its trace beside the run. LeakSanitizer, in the sanitizer build, cannot work
// under ptrace, so it is turned off there.
std::string stracewith(const std::string& inject, const fs::path& path, const fs::path& trace) {
    return "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o " +
           shellword(trace.string()) + " -e inject=" + inject + " -P " + shellword(path.string());
}

// Takes the trace file of strace; gives true when strace injected a fault.
bool injected(const fs::path& trace) {
    return fs::exists(trace) && readfile(trace).find("INJECTED") != std::string::npos;
}

// Gives true when strace can trace a process here at all (ptrace may be refused).
bool stracecantrace() {
    return runshell("strace -qq -o /dev/null true 2>&1").exitcode == 0;
}

TEST_F(Faults, ASystemCallThatFailsIsASevereFailureWithNoLaterPiece) {
    const struct {
        const char* name;
        const char* inject; // strace's fault, for the kernel path and the block path
        const char* blockinject;
        const char* onfile; // the file whose calls fail (in the run folder, or the source)
        std::set<std::string> files;
    } cases[] = {
        {"full disk on piece 1",
         "copy_file_range,splice:error=ENOSPC",
         "write:error=ENOSPC",
         "p.1",
         {"p.0", "p.1"}},
        {"device error writing piece 0",
         "copy_file_range,splice:error=EIO",
         "write:error=EIO",
         "p.0",
         {"p.0"}},
        {"device error reading piece 1",
         "splice:error=EIO",
         "read:error=EIO:when=2",
         "",
         {"p.0", "p.1"}},
        // strace counts each system call on its own. Piece 0 starts on a page and goes by
        // copy_file_range, the later ones by splice. A kernel copy that moves nothing at
        // first hands over to the block path, which must then find the end too.
        {"source ends early in piece 1",
         "splice,read:retval=0",
         "read:retval=0:when=2",
         "",
         {"p.0", "p.1"}},
        {"full disk on the batch file",
         "write:error=ENOSPC",
         "write:error=ENOSPC",
         "source.bin.bat",
         {"p.0", "p.1", "p.2"}},
    };
    for (const auto& c : cases)
        for (const bool blocks : bothpaths) {
            SCOPED_TRACE(std::string(c.name) + (blocks ? ", block path" : ", kernel copy"));
            const fs::path trace = folder / "trace";
            const fs::path file = *c.onfile ? run / c.onfile : source;
            const DriverRun got = drive(stracewith(blocks ? c.blockinject : c.inject, file, trace),
                                        {"number", "3", source.string(), "p"}, blocks);
            if (!injected(trace) && !stracecantrace())
                GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
            ASSERT_TRUE(injected(trace)) << "the fault missed its system call: " << got.output;
            expectnothinglost(got, severe);
            EXPECT_EQ(got.files, c.files);
            fs::remove_all(run);
            fs::create_directory(run);
        }
}

TEST_F(Faults, AFailedRunLeavesNoBatchFileOfAnEarlierRun) {
    // The earlier run cut the same source into three pieces; the failing one into two, so
    // that its first piece joined with the old ones would give a wrong file.
    ASSERT_EQ(drive("", {"number", "3", source.string(), "p"}).exitcode, done);
    const fs::path trace = folder / "trace";
    const DriverRun got =
        drive(stracewith("copy_file_range,splice:error=ENOSPC", run / "p.1", trace),
              {"number", "2", source.string(), "p"});
    if (!injected(trace) && !stracecantrace())
        GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
    ASSERT_TRUE(injected(trace)) << "the fault missed its system call: " << got.output;
    expectnothinglost(got, severe);
}

TEST_F(Faults, ASourceThatShrinksDuringTheRunIsASevereFailure) {
    for (const bool blocks : bothpaths) {
        SCOPED_TRACE(blocks ? "block path" : "kernel copy");
        writefile(source, bytes);
        const DriverRun got = drive("", {"number", "3", source.string(), "p"}, blocks, "--shrink");
        expectnothinglost(got, severe, bytes.substr(0, bytes.size() / 2));
        EXPECT_TRUE(readfile(run / "p.0") == bytes.substr(0, 10000));
        EXPECT_FALSE(fs::exists(run / "p.2"));
    }
}

TEST_F(Faults, AFullSmallFileSystemIsASevereFailure) {
    // A file system of its own, 1 MiB, in a mount namespace of its own (so that no root is
    // needed and nothing stays mounted).
    const std::string mount =
        "unshare -Urm sh -c 'mount -t tmpfs -o size=1m vodadu \"$0\" && exec \"$@\"' " +
        shellword(run.string());
    if (runshell(mount + " true 2>&1").exitcode != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here, not even in a namespace of its own";
    bytes = randombytes(3000000, 9);
    writefile(source, bytes);
    for (const bool blocks : bothpaths) {
        SCOPED_TRACE(blocks ? "block path" : "kernel copy");
        const DriverRun got = drive(mount, {"size", "700", source.string(), "p"}, blocks);
        expectnothinglost(got, severe);
        EXPECT_NE(got.outcome.find("No space left on device"), std::string::npos) << got.outcome;
        EXPECT_EQ(got.files, (std::set<std::string>{"p.0", "p.1"}));
    }
}

TEST_F(Faults, AFileSizeLimitIsASevereFailureNotTheEndOfTheProcess) {
    for (const bool blocks : bothpaths) {
        SCOPED_TRACE(blocks ? "block path" : "kernel copy");
        // 16 blocks of 512 bytes (sh counts so), below the first piece of 10000 bytes.
        const DriverRun got =
            drive("ulimit -f 16 &&", {"number", "3", source.string(), "p"}, blocks);
        expectnothinglost(got, severe);
        EXPECT_NE(got.outcome.find("File too large"), std::string::npos) << got.outcome;
        EXPECT_EQ(got.files, std::set<std::string>{"p.0"});
    }
}

TEST_F(Faults, ASourceThatIsNoRegularFileFailsWithoutHanging) {
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    const std::string paths[] = {(folder / "folder").string(), (folder / "fifo").string(),
                                 "/dev/zero", (folder / "missing").string()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Planned as the window does, the source length cannot be taken; handed to the run
        // directly, the piece writer refuses it. Neither may wait for a writer of the FIFO.
        const DriverRun planned = drive("timeout 20", {"number", "3", path, "p"});
        expectnothinglost(planned, failed);
        EXPECT_TRUE(planned.files.empty());
        const DriverRun unplanned = drive("timeout 20", {"unplanned", "1000,3,3000", path, "p"});
        expectnothinglost(unplanned, severe);
        EXPECT_TRUE(unplanned.files.empty());
    }
    EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
}

TEST_F(Faults, AFileNamedLikeAnOutputThatIsTheSourceIsNeverWritten) {
    const struct {
        const char* name;
        const char* output; // the name in the run folder that is the source
        bool hardlink;
    } cases[] = {
        {"piece is a symbolic link", "p.1", false},
        {"piece is a hard link", "p.1", true},
        {"batch file is a symbolic link", "source.bin.bat", false},
        {"batch file is a hard link", "source.bin.bat", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hardlink)
            fs::create_hard_link(source, run / c.output);
        else
            fs::create_symlink(source, run / c.output);
        // The plan refuses it up front; a run that is handed it anyway refuses to write.
        const DriverRun planned = drive("", {"number", "3", source.string(), "p"});
        expectnothinglost(planned, refused);
        EXPECT_EQ(planned.outcome, "refused 12");
        const DriverRun unplanned = drive("", {"unplanned", "10000,3,30000", source.string(), "p"});
        expectnothinglost(unplanned, severe);
        EXPECT_NE(unplanned.outcome.find("is the file being split"), std::string::npos)
            << unplanned.outcome;
        fs::remove_all(run);
        fs::create_directory(run);
    }
}

} // namespace
