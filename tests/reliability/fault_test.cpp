// Faults of the file system and the kernel during a split, made with strace, ulimit, a small
// file system and non-regular sources. Whatever happens: the source keeps its bytes, nothing
// is reported done, no batch file is left, and the failure comes back to the caller.
#include "engine/batchfile.h"
#include "engine/shellscript.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/tempfolder.h"
#include "support/winecmd.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exit statuses of the split driver.
constexpr int done = 0, refused = 2, failed = 3, severe = 4, append_failed = 5;

// What one run of the split driver gave back.
struct driver_run {
    int exit_code = -1;
    int signal = 0;
    std::string outcome;         // the driver's first line
    std::set<std::string> files; // the run folder's files afterwards
    std::string output;
};

// Takes the driver's output and how it ended; gives its outcome and the files it listed.
driver_run read_driver(const shell_run& shell) {
    driver_run run{shell.exit_code, shell.signal, "", {}, shell.output};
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
    temp_folder folder;
    const fs::path source = folder / "in" / "source.bin";
    const fs::path run = folder / "run";
    std::string bytes;

    void SetUp() override {
        fs::create_directories(folder / "in");
        fs::create_directories(run);
        bytes = random_bytes(30000, 7);
        write_file(source, bytes);
    }

    // Takes a command prefix (maybe empty), the driver's arguments after its folder and its
    // options; runs the driver in the run folder under that prefix.
    driver_run drive(const std::string& prefix, const std::vector<std::string>& arguments,
                     bool blocks = false, const std::string& options = "",
                     const fs::path& in = {}) {
        std::string command = prefix + " " + shell_word(VODADU_SPLITDRIVER) + " " + options;
        if (blocks)
            command += " --blocks";
        command += " " + shell_word((in.empty() ? run : in).string());
        for (const std::string& argument : arguments)
            command += " " + shell_word(argument);
        return read_driver(run_shell(command + " 2>&1"));
    }

    // Takes a run and the exit status it must have; checks the four promises: the source
    // unchanged, nothing done, no batch file, the failure reported with that status.
    void expect_nothing_lost(const driver_run& got, int status, const std::string& source_bytes) {
        EXPECT_EQ(got.signal, 0) << got.output;
        EXPECT_EQ(got.exit_code, status) << got.output;
        EXPECT_FALSE(got.outcome.starts_with("done")) << got.output;
        // A batch file or join script may be there only when it is the source itself,
        // left untouched.
        for (const std::string& name : got.files)
            EXPECT_FALSE((name.ends_with(".bat") || name.ends_with(".sh")) &&
                         !fs::equivalent(run / name, source))
                << name << " left after: " << got.outcome;
        EXPECT_TRUE(read_file(source) == source_bytes) << "the source changed";
    }
    void expect_nothing_lost(const driver_run& got, int status) {
        expect_nothing_lost(got, status, bytes);
    }
};

// The two ways the piece writer copies: the kernel's in-place copy and the block path.
const bool both_paths[] = {false, true};

// Takes strace's options; gives the command prefix that runs the driver under strace with
// them, following every thread. LeakSanitizer, in the sanitizer build, cannot work under
// ptrace, so it is turned off there.
std::string under_strace(const std::string& options) {
    return "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq " + options;
}

// Takes a strace fault and the path it concerns (empty: any); gives the strace prefix that
// injects it and writes its trace beside the run.
std::string strace_with(const std::string& inject, const fs::path& path, const fs::path& trace) {
    return under_strace("-o " + shell_word(trace.string()) + " -e inject=" + inject +
                        (path.empty() ? "" : " -P " + shell_word(path.string())));
}

// Takes the trace of a run (strace -f -y, its execve and writes); gives the writes of its
// first thread, the run's, in turn: true for one into a pipe.
std::vector<bool> run_thread_writes(const std::string& trace) {
    std::vector<bool> into_pipe;
    std::istringstream lines(trace);
    std::string first;
    for (std::string line; std::getline(lines, line);) {
        const std::string thread = line.substr(0, line.find(' '));
        const std::size_t call = line.find_first_not_of(' ', thread.size());
        if (first.empty())
            first = thread;
        if (thread != first || call == std::string::npos || line.compare(call, 6, "write(") != 0)
            continue;
        const std::size_t decoded = line.find_first_not_of("0123456789", call + 6);
        into_pipe.push_back(decoded != std::string::npos &&
                            line.compare(decoded, 7, "<pipe:[") == 0);
    }
    return into_pipe;
}

// Takes a strace fault on write counted among the run's thread's writes into files
// ("write:...:when=N") and that thread's writes in the same run without faults; gives the
// fault counted among all its writes, as strace counts them (per thread). The sanitizer
// build's runtime writes into pipes of its own: UndefinedBehaviorSanitizer tests that a
// vtable can be read by writing it into a pipe, on the run's thread when the run starts a
// kind of thread for the first time (its hashing workers, its write-back waiter) and in each
// of those threads as it ends. Those writes must not be the ones that fail, and other
// threads make no more than one.
std::string counted_past_pipes(const std::string& inject, const std::vector<bool>& into_pipe) {
    const std::size_t when = inject.find(":when=");
    if (!inject.starts_with("write:") || when == std::string::npos)
        return inject;
    int files = std::stoi(inject.substr(when + 6));
    std::size_t at = 0;
    while (at < into_pipe.size() && (into_pipe[at] || --files > 0))
        ++at;
    if (at == into_pipe.size())
        throw std::runtime_error("the run without faults makes fewer writes than " + inject);
    return inject.substr(0, when) + ":when=" + std::to_string(at + 1);
}

// Takes the trace file of strace; gives true when strace injected a fault.
bool injected(const fs::path& trace) {
    return fs::exists(trace) && read_file(trace).find("INJECTED") != std::string::npos;
}

// Takes a folder; gives every name in it with the bytes of the file ("folder" for a folder).
std::map<std::string, std::string> folder_bytes(const fs::path& in) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(in))
        files[entry.path().filename().string()] =
            entry.is_directory() ? "folder" : read_file(entry.path());
    return files;
}

// Gives true when strace can trace a process here at all (ptrace may be refused).
bool strace_can_trace() {
    return run_shell("strace -qq -o /dev/null true 2>&1").exit_code == 0;
}

TEST_F(Faults, ASystemCallThatFailsIsASevereFailureThatPlacesNothing) {
    // The pieces and the batch file are written under temporary names, unknown here, so the
    // faults on them are injected by count: strace counts each system call on its own. Piece
    // 0 starts on a page and goes by copy_file_range, the later ones by splice (source to pipe,
    // pipe to piece); on the block path each piece of 10000 bytes is one write, and so is the
    // batch file, and then so is the join script (the writes counted are those of the run's
    // thread into files). A kernel copy that moves nothing at first hands over to the block
    // path, which must then find the end too. Only the pieces' SHA-256 read the source with
    // pread64, each piece on a thread (strace counts per thread).
    // clang-format off
    const struct {
        const char* name;
        const char* inject; // strace's fault, for the kernel path and the block path
        const char* block_inject;
        bool on_source;      // only the calls on the source, else any call
        const char* named;  // the file the failure names
    } cases[] = {
        {"full disk on piece 1",          "splice:error=ENOSPC:when=2",          "write:error=ENOSPC:when=2", false, "p.1"},
        {"device error writing piece 0",  "copy_file_range:error=EIO",           "write:error=EIO:when=1",    false, "p.0"},
        {"device error reading piece 1",  "splice:error=EIO",                    "read:error=EIO:when=2",     true,  "source.bin"},
        {"source ends early in piece 1",  "splice,read:retval=0",                "read:retval=0:when=2",      true,  "source.bin"},
        {"full disk reserving piece 1",   "fallocate:error=ENOSPC:when=2",       "fallocate:error=ENOSPC:when=2", false, "p.1"},
        {"write-back error at the end",   "syncfs:error=EIO",                    "syncfs:error=EIO",          false, "run': cannot write the pieces to the disk"},
        {"full disk on the batch file",   "write:error=ENOSPC:when=1",           "write:error=ENOSPC:when=4", false, "source.bin.bat"},
        {"full disk on the join script",  "write:error=ENOSPC:when=2",           "write:error=ENOSPC:when=5", false, "source.bin.sh"},
        {"device error hashing a piece",  "pread64:error=EIO",                   "pread64:error=EIO",         true,  "source.bin"},
    };
    // clang-format on
    // The same run on each path without a fault, in a folder of its own, tells which of the
    // run's thread's writes go into files.
    std::vector<bool> writes[2];
    for (const bool blocks : both_paths) {
        const fs::path clean = folder / "without faults", trace = folder / "writes";
        fs::create_directory(clean);
        const driver_run got =
            drive(under_strace("-y -e trace=execve,write -o " + shell_word(trace.string())),
                  {"number", "3", source.string(), "p"}, blocks, "", clean);
        if (got.exit_code != done && !strace_can_trace())
            GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
        ASSERT_EQ(got.exit_code, done) << got.output;
        writes[blocks] = run_thread_writes(read_file(trace));
        fs::remove_all(clean);
    }
    for (const auto& c : cases)
        for (const bool blocks : both_paths) {
            SCOPED_TRACE(std::string(c.name) + (blocks ? ", block path" : ", kernel copy"));
            const fs::path trace = folder / "trace";
            fs::remove(trace);
            const std::string inject =
                counted_past_pipes(blocks ? c.block_inject : c.inject, writes[blocks]);
            const driver_run got = drive(strace_with(inject, c.on_source ? source : "", trace),
                                         {"number", "3", source.string(), "p"}, blocks);
            if (!injected(trace) && !strace_can_trace())
                GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
            ASSERT_TRUE(injected(trace)) << "the fault missed its system call: " << got.output;
            expect_nothing_lost(got, severe);
            EXPECT_NE(got.outcome.find(c.named), std::string::npos) << got.outcome;
            EXPECT_TRUE(got.files.empty()) << got.output;
        }
}

TEST_F(Faults, AFailingCallOnTinyPiecesIsASevereFailureThatPlacesNothing) {
    // 200 pieces of 150 bytes: the source is read whole with one read, each piece is one
    // write of those bytes.
    const struct {
        const char* name;
        const char* inject;
        bool on_source;
        const char* named;
    } cases[] = {
        {"full disk on piece 1", "write:error=ENOSPC:when=2", false, "p.1"},
        {"device error reading the source", "read:error=EIO", true, "source.bin"},
        {"source ends early", "read:retval=0", true, "source.bin"},
    };
    const fs::path clean = folder / "without faults", writes = folder / "writes";
    fs::create_directory(clean);
    const driver_run plain =
        drive(under_strace("-y -e trace=execve,write -o " + shell_word(writes.string())),
              {"number", "200", source.string(), "p"}, false, "", clean);
    if (plain.exit_code != done && !strace_can_trace())
        GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << plain.output;
    ASSERT_EQ(plain.exit_code, done) << plain.output;
    for (int i : {0, 1, 199})
        EXPECT_TRUE(read_file(clean / ("p." + std::to_string(i))) == bytes.substr(i * 150, 150))
            << "p." << i;
    const std::vector<bool> into_pipe = run_thread_writes(read_file(writes));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path trace = folder / "trace";
        fs::remove(trace);
        const driver_run got = drive(
            strace_with(counted_past_pipes(c.inject, into_pipe), c.on_source ? source : "", trace),
            {"number", "200", source.string(), "p"});
        ASSERT_TRUE(injected(trace)) << "the fault missed its system call: " << got.output;
        expect_nothing_lost(got, severe);
        EXPECT_NE(got.outcome.find(c.named), std::string::npos) << got.outcome;
        EXPECT_TRUE(got.files.empty()) << got.output;
    }
}

TEST_F(Faults, AFileSystemThatCannotReserveSpaceStillSplitsExactly) {
    for (const bool blocks : both_paths) {
        SCOPED_TRACE(blocks ? "block path" : "kernel copy");
        const fs::path trace = folder / "trace";
        fs::remove(trace);
        const driver_run got = drive(strace_with("fallocate:error=EOPNOTSUPP", "", trace),
                                     {"number", "3", source.string(), "p"}, blocks);
        if (!injected(trace) && !strace_can_trace())
            GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
        ASSERT_TRUE(injected(trace)) << "the fault missed its system call: " << got.output;
        ASSERT_EQ(got.exit_code, done) << got.output;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(read_file(run / ("p." + std::to_string(i))) ==
                        bytes.substr(i * 10000, 10000))
                << "p." << i;
        fs::remove_all(run);
        fs::create_directory(run);
    }
}

TEST_F(Faults, AFailedRunLeavesTheEarlierRunAsItWas) {
    // The earlier run cut the same source into three pieces; the failing one into two, so
    // that its first piece joined with the old ones would give a wrong file.
    ASSERT_EQ(drive("", {"number", "3", source.string(), "p"}).exit_code, done);
    const auto before = folder_bytes(run);
    const fs::path trace = folder / "trace";
    const driver_run got = drive(strace_with("splice:error=ENOSPC:when=2", "", trace),
                                 {"number", "2", source.string(), "p"});
    if (!injected(trace) && !strace_can_trace())
        GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
    ASSERT_TRUE(injected(trace)) << "the fault missed its system call: " << got.output;
    EXPECT_EQ(got.exit_code, severe) << got.output;
    EXPECT_TRUE(folder_bytes(run) == before) << got.output;
}

TEST_F(Faults, ASourceThatShrinksDuringTheRunIsASevereFailure) {
    for (const bool blocks : both_paths) {
        SCOPED_TRACE(blocks ? "block path" : "kernel copy");
        write_file(source, bytes);
        const driver_run got = drive("", {"number", "3", source.string(), "p"}, blocks, "--shrink");
        expect_nothing_lost(got, severe, bytes.substr(0, bytes.size() / 2));
        EXPECT_TRUE(got.files.empty()) << got.output;
    }
}

TEST_F(Faults, ARenameThatFailsPutsBackWhatWasMoved) {
    // An earlier run of three pieces with its delete lines; the failing one makes two, and
    // its placement renames four old files aside, then four new ones into place.
    ASSERT_EQ(drive("", {"number", "3", source.string(), "p"}).exit_code, done);
    const auto before = folder_bytes(run);
    for (const int when : {1, 3, 4, 5, 8}) {
        SCOPED_TRACE("rename " + std::to_string(when));
        const fs::path trace = folder / "trace";
        const driver_run got =
            drive(strace_with("renameat2:error=EIO:when=" + std::to_string(when), "", trace),
                  {"number", "2", source.string(), "p"});
        if (!injected(trace) && !strace_can_trace())
            GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
        ASSERT_TRUE(injected(trace)) << "the fault missed its system call: " << got.output;
        EXPECT_EQ(got.exit_code, severe) << got.output;
        EXPECT_NE(got.outcome.find("cannot put in place"), std::string::npos) << got.outcome;
        EXPECT_TRUE(folder_bytes(run) == before) << got.output;
    }
}

TEST_F(Faults, AnOldPieceThatCannotBeReplacedIsFoundBeforeAnythingMoves) {
    // An immutable file needs a file system that keeps the flag: the build tree's, not a
    // tmpfs that the temporary folder may be on.
    const fs::path in = fs::path(VODADU_EXT4_FOLDER) / "immutable";
    fs::remove_all(in);
    fs::create_directories(in);
    ASSERT_EQ(drive("", {"number", "3", source.string(), "p"}, false, "", in).exit_code, done);
    ASSERT_EQ(run_shell("chattr +i " + shell_word((in / "p.2").string()) + " 2>&1").exit_code, 0)
        << "chattr +i does not work in " << in;
    const auto before = folder_bytes(in);
    write_file(source, random_bytes(30000, 8));
    const driver_run got = drive("", {"number", "3", source.string(), "p"}, false, "", in);
    run_shell("chattr -i " + shell_word((in / "p.2").string()));
    EXPECT_EQ(got.exit_code, severe) << got.output;
    EXPECT_NE(got.outcome.find("p.2': cannot replace"), std::string::npos) << got.outcome;
    EXPECT_TRUE(folder_bytes(in) == before) << got.output;
    fs::remove_all(in);
}

TEST_F(Faults, AUsersOwnJoinFilesStayUntilTheRunIsCompleteOrForEver) {
    // A folder holding deploy and the user's deploy.bat: a run that fails keeps it, only a
    // complete one replaces it.
    const fs::path deploy = run / "deploy";
    write_file(deploy, bytes);
    write_file(run / "deploy.bat", "@echo deploying\r\n");
    const auto before = folder_bytes(run);
    const driver_run limited =
        drive("ulimit -f 16 &&", {"number", "3", deploy.string(), "p"}, false, "--oneline");
    EXPECT_EQ(limited.exit_code, severe) << limited.output;
    EXPECT_TRUE(folder_bytes(run) == before) << limited.output;
    const driver_run complete =
        drive("", {"number", "3", deploy.string(), "p"}, false, "--oneline");
    EXPECT_EQ(complete.exit_code, done) << complete.output;
    EXPECT_NE(read_file(run / "deploy.bat"), before.at("deploy.bat"));
    EXPECT_TRUE(read_file(deploy) == bytes);
    // The user's deploy.sh is never replaced: the plan refuses it, and a run handed it
    // anyway writes nothing.
    write_file(run / "deploy.sh", "#!/bin/sh\nscp deploy host:\n");
    const auto kept = folder_bytes(run);
    EXPECT_EQ(drive("", {"number", "3", deploy.string(), "p"}).outcome, "refused 12");
    const driver_run unplanned = drive("", {"unplanned", "10000,3,30000", deploy.string(), "p"});
    EXPECT_EQ(unplanned.exit_code, severe) << unplanned.output;
    EXPECT_NE(unplanned.outcome.find("deploy.sh': is not a join script of this program"),
              std::string::npos)
        << unplanned.outcome;
    EXPECT_TRUE(folder_bytes(run) == kept);
}

TEST_F(Faults, ARunKilledAtAnyRenameIsUndoneOrFinishedByTheNext) {
    // An earlier run of three pieces with delete lines, then one of two pieces killed at its
    // Nth rename: four old files aside and four new ones in place, then the delete lines'
    // pair, two aside and two in place. The next run in the folder (of another source) finds
    // the killed run's scratch folder and leaves its files as before it or as after it.
    const fs::path other = folder / "in" / "other.bin";
    write_file(other, random_bytes(3000, 9));
    const auto states = [&](const std::string& options) {
        const fs::path in = folder / ("reference" + options);
        fs::create_directory(in);
        EXPECT_EQ(drive("", {"number", "3", source.string(), "p"}, false, "", in).exit_code, done);
        EXPECT_EQ(drive("", {"number", "2", source.string(), "p"}, false, options, in).exit_code,
                  done);
        return folder_bytes(in);
    };
    const auto one_line = states("--oneline"), deletes = states("");
    for (int when = 1; when <= 12; ++when) {
        SCOPED_TRACE("killed at rename " + std::to_string(when));
        const fs::path in = folder / ("killed " + std::to_string(when));
        fs::create_directory(in);
        ASSERT_EQ(drive("", {"number", "3", source.string(), "p"}, false, "", in).exit_code, done);
        const auto before = folder_bytes(in);
        const fs::path trace = folder / "trace";
        const driver_run killed =
            drive(strace_with("renameat2:signal=KILL:when=" + std::to_string(when), "", trace),
                  {"number", "2", source.string(), "p"}, false, "", in);
        const bool kill_came =
            fs::exists(trace) && read_file(trace).find("killed by SIGKILL") != std::string::npos;
        if (!kill_came && !strace_can_trace())
            GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << killed.output;
        ASSERT_TRUE(kill_came) << "the kill missed its system call: " << killed.output;
        const driver_run next =
            drive("", {"number", "3", other.string(), "q"}, false, "--oneline", in);
        ASSERT_EQ(next.exit_code, done) << next.output;
        auto after = folder_bytes(in);
        for (const char* name : {"q.0", "q.1", "q.2", "other.bin.bat", "other.bin.sh"})
            EXPECT_EQ(after.erase(name), 1u) << name;
        EXPECT_TRUE(after == before || after == one_line || after == deletes)
            << "a mix of two runs, or a scratch folder left: " << next.output;
    }
}

TEST_F(Faults, PlacingManyPiecesOnASlowFileSystemKeepsTheWindowPumped) {
    // 200 pieces over the 200 of an earlier run: 202 old files aside, 202 new ones in place
    // and 202 removals, each made 3 ms slow, as a FUSE file system or a share makes them.
    // strace stops the driver at those calls alone (its seccomp filter lets the others
    // through): stops at each wait of the pumping thread would add to the gaps timed. Nothing
    // reads a trace, so none is written.
    write_file(source, random_bytes(20000, 3));
    ASSERT_EQ(drive("", {"number", "200", source.string(), "p"}).exit_code, done);
    // Loose, for a busy machine: the run aims at one pump every 16 ms; without pumps between
    // them the renames alone take over a second. Up to three runs, each again 200 over 200,
    // and the least gap counts: one run may meet a call that stalls while other programs
    // flood the same disk, which no pump can cover; a run that stops pumping does so in every
    // round.
    constexpr int bound = 250;
    int least = 0;
    std::string outputs;
    for (int round = 0; round < 3 && (round == 0 || least >= bound); ++round) {
        const driver_run got =
            drive(under_strace("--seccomp-bpf -o /dev/null -e trace=renameat2,unlink"
                               " -e inject=renameat2,unlink:delay_enter=3000"),
                  {"number", "200", source.string(), "p"}, false, "--gaps");
        if (got.exit_code != done && !strace_can_trace())
            GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
        ASSERT_EQ(got.exit_code, done) << got.output;
        const std::size_t at = got.output.find("longest pump gap ");
        ASSERT_NE(at, std::string::npos) << got.output;
        const int gap = std::stoi(got.output.substr(at + 17));
        least = round == 0 ? gap : std::min(least, gap);
        outputs += got.output;
    }
    EXPECT_LT(least, bound) << outputs;
}

TEST_F(Faults, ExitWhilePlacingUndoesThePlacement) {
    // Slow renames, so that the window's events run among them; Exit comes in one of those.
    write_file(source, random_bytes(20000, 3));
    ASSERT_EQ(drive("", {"number", "200", source.string(), "p"}).exit_code, done);
    const auto before = folder_bytes(run);
    write_file(source, random_bytes(20000, 4));
    const driver_run got =
        drive(under_strace("-o /dev/null -e inject=renameat2:delay_enter=3000"),
              {"number", "200", source.string(), "p"}, false, "--end-when-placing");
    if (got.exit_code != 0 && !strace_can_trace())
        GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
    EXPECT_EQ(got.exit_code, 0) << got.output;
    EXPECT_EQ(got.outcome, "") << "the run was not ended while placing";
    EXPECT_TRUE(folder_bytes(run) == before) << "the folder changed, or a scratch folder is left";
}

TEST_F(Faults, AFolderWhoseNewNamesCannotReachTheDiskIsASevereFailureThatPutsAllBack) {
    // The folder is flushed last, after the renames, on the write-back thread; the only fsync
    // of a run. The earlier run's files, moved aside, go only once it has worked.
    ASSERT_EQ(drive("", {"number", "3", source.string(), "p"}).exit_code, done);
    const auto before = folder_bytes(run);
    const fs::path trace = folder / "trace";
    const driver_run got = drive(strace_with("fsync:error=EIO:when=1", "", trace),
                                 {"number", "2", source.string(), "p"});
    if (!injected(trace) && !strace_can_trace())
        GTEST_SKIP() << "strace cannot trace here (ptrace refused): " << got.output;
    ASSERT_TRUE(injected(trace)) << "the fault missed its system call: " << got.output;
    EXPECT_EQ(got.exit_code, severe) << got.output;
    EXPECT_NE(got.outcome.find("run': cannot write to the disk"), std::string::npos) << got.outcome;
    EXPECT_TRUE(read_file(source) == bytes) << "the source changed";
    EXPECT_TRUE(folder_bytes(run) == before) << "the folder changed, or a scratch folder is left";
}

TEST_F(Faults, ASmallFileSystemRefusesAPlanThatDoesNotFitBeforeWritingAnything) {
    // A file system of its own, 1 MiB (256 blocks of 4 KiB), in a mount namespace of its own
    // (so that no root is needed and nothing stays mounted).
    const std::string mount =
        "unshare -Urm sh -c 'mount -t tmpfs -o size=1m vodadu \"$0\" && exec \"$@\"' " +
        shell_word(run.string());
    if (run_shell(mount + " true 2>&1").exit_code != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here, not even in a namespace of its own";
    // clang-format off
    const struct {
        std::size_t length;
        int status;
    } cases[] = {
        {3000000, refused}, // far too large
        {1050000, refused}, // 257 blocks with the batch file
        {1041600, refused}, // 256 blocks with the batch file, 257 with the join script
        {900000,  done},    // 75 + 75 + 70 blocks and one each for the batch file and script
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        bytes = random_bytes(c.length, 9);
        write_file(source, bytes);
        const driver_run got = drive(mount, {"size", "300", source.string(), "p"});
        EXPECT_EQ(got.exit_code, c.status) << got.output;
        if (c.status == done)
            continue;
        EXPECT_EQ(got.outcome, "refused 16");
        EXPECT_NE(got.output.find("Free: 1024KB, needed: "), std::string::npos) << got.output;
        EXPECT_TRUE(got.files.empty()) << got.output;
        EXPECT_TRUE(read_file(source) == bytes) << "the source changed";
    }
}

TEST_F(Faults, AFileSizeLimitIsASevereFailureNotTheEndOfTheProcess) {
    for (const bool blocks : both_paths) {
        SCOPED_TRACE(blocks ? "block path" : "kernel copy");
        // 16 blocks of 512 bytes (sh counts so), below the first piece of 10000 bytes.
        const driver_run got =
            drive("ulimit -f 16 &&", {"number", "3", source.string(), "p"}, blocks);
        expect_nothing_lost(got, severe);
        EXPECT_NE(got.outcome.find("File too large"), std::string::npos) << got.outcome;
        EXPECT_TRUE(got.files.empty()) << got.output;
    }
}

// Takes the join target and the names of 200 pieces of 4096 bytes; gives the length of their
// join script without and with its delete part.
std::pair<std::size_t, std::size_t> script_lengths(const std::string& target) {
    shell_join join{target, {}, false};
    for (int i = 0; i < 200; ++i)
        join.pieces.push_back({"pp." + std::to_string(i), 4096, std::string(64, '0')});
    const std::size_t without = shell_join_script(join).size();
    join.delete_after_join = true;
    return {without, shell_join_script(join).size()};
}

// Takes the join target and the names of 200 pieces of 4096 bytes; gives the length of their
// batch file without and with its delete lines.
std::pair<std::size_t, std::size_t> batch_lengths(const std::string& target) {
    batch_join join{target, {}};
    for (int i = 0; i < 200; ++i)
        join.pieces.push_back({"pp." + std::to_string(i), 4096, std::string(64, '0')});
    const std::size_t without = join_batch_text(join).size();
    return {without, without + guard_line(join).size() + batch_delete_lines(join).size()};
}

TEST_F(Faults, DeleteLinesPastAFileSizeLimitLeaveTheOneLineBatchWhole) {
    // 200 pieces of 4096 bytes, each within the limit; the batch file S.bat, which checks
    // each, is the longest output. The source's name is chosen so that a limit in blocks of
    // 512 bytes (sh counts so) lets the run write its S.bat but not appendbatch its longer one.
    std::string name = "x.bin";
    while (batch_lengths(name).second <= (batch_lengths(name).first / 512 + 1) * 512 ||
           batch_lengths(name).first % 512 == 0)
        name = "x" + name;
    const std::string limit = std::to_string(batch_lengths(name).first / 512 + 1);
    const fs::path named = folder / "in" / name;
    bytes = random_bytes(819200, 5);
    write_file(named, bytes);
    for (const bool blocks : both_paths) {
        SCOPED_TRACE(blocks ? "block path" : "kernel copy");
        const driver_run got =
            drive("ulimit -f " + limit + " &&", {"size", "4", named.string(), "pp"}, blocks);
        EXPECT_EQ(got.exit_code, append_failed) << got.output;
        EXPECT_NE(got.outcome.find(name + ".bat': cannot write: File too large"), std::string::npos)
            << got.outcome;
        const std::string batch = read_file(run / (name + ".bat"));
        // Both files as the run left them. The batch file: its checks and the join, no delete
        // line.
        const std::size_t copy_line = batch.find("\r\ncopy /b pp.0 + pp.1 + ");
        ASSERT_NE(copy_line, std::string::npos) << batch;
        EXPECT_NE(
            batch.find(" + pp.199 \"%vodadu_into%" + name + ".vodadu-join\" /y\r\n", copy_line),
            std::string::npos)
            << batch;
        EXPECT_TRUE(
            batch.ends_with("\r\n@echo Joined 200 pieces into \"%vodadu_into%" + name + "\".\r\n"))
            << batch;
        EXPECT_EQ(batch.find("\r\ndel "), std::string::npos) << batch;
        EXPECT_EQ(read_file(run / (name + ".sh")).size(), script_lengths(name).first);
        EXPECT_EQ(got.files.size(), 202u) << got.output;
        EXPECT_TRUE(read_file(named) == bytes);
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
        const driver_run planned = drive("timeout 20", {"number", "3", path, "p"});
        expect_nothing_lost(planned, failed);
        EXPECT_TRUE(planned.files.empty());
        const driver_run unplanned = drive("timeout 20", {"unplanned", "1000,3,3000", path, "p"});
        expect_nothing_lost(unplanned, severe);
        EXPECT_TRUE(unplanned.files.empty());
    }
    EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
}

TEST_F(Faults, AFileNamedLikeAnOutputThatIsTheSourceIsNeverWritten) {
    const struct {
        const char* name;
        const char* output; // the name in the run folder that is the source
        bool hard_link;
    } cases[] = {
        {"piece is a symbolic link", "p.1", false},
        {"piece is a hard link", "p.1", true},
        {"batch file is a symbolic link", "source.bin.bat", false},
        {"batch file is a hard link", "source.bin.bat", true},
        {"join script is a symbolic link", "source.bin.sh", false},
        {"join script is a hard link", "source.bin.sh", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hard_link)
            fs::create_hard_link(source, run / c.output);
        else
            fs::create_symlink(source, run / c.output);
        // The plan refuses it up front; a run that is handed it anyway refuses to write.
        const driver_run planned = drive("", {"number", "3", source.string(), "p"});
        expect_nothing_lost(planned, refused);
        EXPECT_EQ(planned.outcome, "refused 12");
        const driver_run unplanned =
            drive("", {"unplanned", "10000,3,30000", source.string(), "p"});
        expect_nothing_lost(unplanned, severe);
        EXPECT_NE(unplanned.outcome.find("is the file being split"), std::string::npos)
            << unplanned.outcome;
        fs::remove_all(run);
        fs::create_directory(run);
    }
}

// Runs that are stopped half-way or meet another run in their folder; afterwards the batch
// file of the earlier or the finished run is run by Wine's cmd and must join exactly its file.
class Interrupted : public Faults {
protected:
    const fs::path a_bin = folder / "in" / "a.bin";
    const fs::path b_bin = folder / "in" / "b.bin";
    const std::string a_bytes = random_bytes(30000, 11);
    const fs::path hold = folder / "hold";

    void SetUp() override {
        Faults::SetUp();
        write_file(a_bin, a_bytes);
        write_file(b_bin, random_bytes(30000, 12));
    }

    // Takes a run folder and a source; starts the driver splitting the source into p.0 ...
    // p.2 there, and waits until it holds after its first piece. Gives its process.
    pid_t start_held(const fs::path& in, const fs::path& from) {
        const std::string driver = VODADU_SPLITDRIVER;
        const std::string arguments[] = {driver,   "--hold", hold.string(), in.string(),
                                         "number", "3",      from.string(), "p"};
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned =
            posix_spawn(&pid, driver.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            throw std::runtime_error("cannot start " + driver);
        for (int i = 0; i < 2000 && !fs::exists(hold); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fs::exists(hold))
            throw std::runtime_error("the driver never held");
        return pid;
    }

    // Takes a folder; gives its scratch folders.
    static std::vector<fs::path> scratch_folders(const fs::path& in) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(in))
            if (entry.path().filename().string().starts_with("vodadu-"))
                found.push_back(entry.path());
        return found;
    }
};

TEST_F(Interrupted, AStoppedRunOrASecondRunLeavesNoBatchFileJoiningAWrongFile) {
    std::vector<batch_call> calls;
    // Stopped: a.bin was cut into p.*; a run cutting b.bin into p.* ends by a signal.
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path in = folder / ("stopped by " + std::to_string(signal));
        fs::create_directory(in);
        ASSERT_EQ(drive("", {"number", "3", a_bin.string(), "p"}, false, "", in).exit_code, done);
        const std::string a_batch = read_file(in / "a.bin.bat");
        const pid_t pid = start_held(in, b_bin);
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        fs::remove(hold);
        EXPECT_TRUE(join_pieces(in, "p", 3) == a_bytes);
        EXPECT_EQ(read_file(in / "a.bin.bat"), a_batch);
        EXPECT_FALSE(fs::exists(in / "b.bin.bat"));
        EXPECT_FALSE(fs::exists(in / "b.bin.sh"));
        // Only SIGKILL leaves the scratch folder behind; it holds no name a batch file uses.
        const std::vector<fs::path> left = scratch_folders(in);
        EXPECT_EQ(left.size(), signal == SIGKILL ? 1u : 0u);
        for (const fs::path& scratch : left)
            fs::remove_all(scratch);
        calls.push_back({in, "a.bin.bat"});
    }
    // Two at once: the second run in the folder is refused while the first one runs.
    const fs::path in = folder / "two at once";
    fs::create_directory(in);
    const pid_t first = start_held(in, a_bin);
    const driver_run second = drive("", {"number", "3", b_bin.string(), "p"}, false, "", in);
    EXPECT_EQ(second.exit_code, severe) << second.output;
    EXPECT_NE(second.outcome.find("another split is writing in this folder"), std::string::npos)
        << second.outcome;
    fs::remove(hold);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == done) << status;
    EXPECT_FALSE(fs::exists(in / "b.bin.bat"));
    calls.push_back({in, "a.bin.bat"});

    const batch_run joined = run_batches(calls);
    for (const batch_call& call : calls) {
        SCOPED_TRACE(call.folder.string());
        EXPECT_TRUE(read_file(call.folder / "a.bin") == a_bytes) << joined.output;
        // The delete lines ran: the joined file is all that is left, with the join script for
        // POSIX shells, which the batch file leaves alone.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(call.folder))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"a.bin", "a.bin.sh"})) << joined.output;
    }
}

} // namespace
