// The join scripts for POSIX shells, run by every POSIX shell Debian has.
#include "engine/filehandle.h"
#include "engine/batchfile.h"
#include "engine/sha256range.h"
#include "engine/shellscript.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"

#include "support/files.h"
#include "support/shell.h"
#include "support/tempfoldertest.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes a command's name; gives the file the shell finds for it.
fs::path commandpath(const std::string& name) {
    std::string found = runshell("command -v " + name).output;
    if (found.empty() || found[0] != '/')
        throw std::runtime_error("no command " + name);
    return found.substr(0, found.size() - 1);
}

// The command of every POSIX shell the tests run the scripts with; zsh is started as sh,
// which is how it emulates one.
const std::vector<std::string>& shells() {
    static const TempFolder zshfolder;
    static const std::vector<std::string> commands = [] {
        fs::create_symlink(commandpath("zsh"), zshfolder / "sh");
        return std::vector<std::string>{"dash",
                                        "busybox sh",
                                        "bash --posix",
                                        "mksh",
                                        "posh",
                                        "yash",
                                        (zshfolder / "sh").string()};
    }();
    return commands;
}

// Takes a test that holds until it is true; waits for it, at most 20 seconds.
bool waitfor(const std::function<bool()>& holds) {
    for (int i = 0; i < 2000; ++i) {
        if (holds())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Every file under a folder by its path relative to it, with its bytes (a link's target for a
// symbolic link).
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = readfile(entry.path());
        else
            files[name] = "(folder)";
    }
    return files;
}

// Takes a program's file and a folder; tells whether a process runs that program with that
// folder as its current one.
bool runsin(const fs::path& program, const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        if (!error && exe == program && fs::read_symlink(entry.path() / "cwd", error) == folder)
            return true;
    }
    return false;
}

// A folder's files as an image of a read-only file system (squashfs, as discs and read-only
// shares give them), mounted through a loop device or else FUSE, and unmounted when the object
// goes.
class ReadOnlyCopy {
public:
    // Takes the folder to copy and where to mount it; mounted() says whether that worked.
    ReadOnlyCopy(const fs::path& source, const fs::path& mountpoint) : mountpoint_(mountpoint) {
        const fs::path image = images_ / "image.squashfs";
        fs::create_directories(mountpoint);
        if (runshell("mksquashfs " + shellword(source.string()) + " " + shellword(image.string()) +
                     " -quiet -noappend -no-progress 2>&1")
                .exitcode != 0)
            return;
        const std::string arguments =
            shellword(image.string()) + " " + shellword(mountpoint.string()) + " 2>&1";
        if (runshell("mount -t squashfs -o loop,ro " + arguments).exitcode == 0)
            unmount_ = "umount ";
        else if (runshell("squashfuse " + arguments).exitcode == 0)
            unmount_ = "fusermount -u ";
    }
    ReadOnlyCopy(const ReadOnlyCopy&) = delete;
    ReadOnlyCopy& operator=(const ReadOnlyCopy&) = delete;
    ~ReadOnlyCopy() {
        if (mounted())
            runshell(unmount_ + shellword(mountpoint_.string()) + " 2>&1");
    }

    bool mounted() const { return !unmount_.empty(); }

private:
    TempFolder images_;
    fs::path mountpoint_;
    std::string unmount_;
};

class ShellJoinScript : public TempFolderTest {
protected:
    SplitState state;
    TempFolder logs; // the standard output and error of commands run in the background

    ShellJoinScript() { fs::create_directories(folder / "elsewhere"); }

    // Splits in/<sourcename> (made of the given bytes) as the window does, with the delete
    // lines when asked, and gives the script's path.
    fs::path split(const std::string& sourcename, SplitSettings settings, const std::string& bytes,
                   bool deletes) {
        fs::create_directories("in");
        settings.sourcepath = "in/" + sourcename;
        writefile(settings.sourcepath, bytes);
        const PlanOutcome outcome = makeplan(settings, state);
        if (!std::holds_alternative<SplitPlan>(outcome))
            throw std::runtime_error("no plan for " + sourcename);
        splitfile(settings.sourcepath, settings.piecespath, std::get<SplitPlan>(outcome), ".",
                  state, {});
        if (deletes)
            appendbatch(state);
        return state.folder / shell_script_name(state.basename);
    }

    std::vector<std::string> piecenames() const {
        std::vector<std::string> names;
        for (int i = 0; i < static_cast<int>(state.partcount); ++i)
            names.push_back(piecefilename(state.piecename, i));
        return names;
    }

    // Takes a shell, the script, shell commands to run first and the script's arguments;
    // gives the command line that runs the script from the folder "elsewhere".
    std::string scriptcommand(const std::string& shell, const fs::path& script,
                              const std::string& before = "", const std::string& arguments = "") {
        return "cd " + shellword((folder / "elsewhere").string()) + " && " + before + shell + " " +
               shellword(script.string()) + arguments;
    }

    // The same, run to its end, standard error included in the output.
    ShellRun runscript(const std::string& shell, const fs::path& script,
                       const std::string& before = "", const std::string& arguments = "") {
        return runshell(scriptcommand(shell, script, before, arguments) + " 2>&1");
    }

    // Makes a folder of tools whose cat marks that it has started and then waits, so that a
    // join in progress can be caught; gives the shell commands that put it first in PATH.
    std::string holdingcat() {
        const fs::path tools = folder / "holding";
        fs::create_directories(tools);
        writefile(tools / "cat", "#!/bin/sh\n: > \"$0.started\"\nexec sleep 60\n");
        fs::permissions(tools / "cat", fs::perms(0755));
        return "PATH=" + shellword(tools.string()) + ":\"$PATH\" ";
    }

    bool joinheld() const { return fs::exists(folder / "holding" / "cat.started"); }
};

TEST_F(ShellJoinScript, JoinsExactlyInItsOwnFolderWhateverTheNames) {
    // clang-format off
    const struct {
        const char* sourcename;
        SplitSettings settings;
        std::size_t length;
        bool deletes;
    } cases[] = {
        {"data file.bin",              {SplitMode::number, "", "3", "", "C:\\out\\my part"}, 5000, true},
        {"x';touch PWNED;'.bin",       {SplitMode::number, "", "2", "", "p';touch PWNED;'"}, 300, true},
        {"$(touch PWNED)$HOME.bin",    {SplitMode::number, "", "2", "", "$(touch PWNED)"}, 300, true},
        {"`touch PWNED`.bin",          {SplitMode::number, "", "2", "", "`touch PWNED`"}, 300, false},
        {"a;touch PWNED&b(c)#~d.bin",  {SplitMode::number, "", "3", "", "-p;touch PWNED&(x)#"}, 301, true},
        {"-n",                         {SplitMode::number, "", "2", "", "~-e"}, 200, true},
        {"many.bin",                   {SplitMode::number, "", "200", "", "many"}, 200 * 150 + 7, true},
        {"long pieces.bin",            {SplitMode::size, "300", "", "", "long"}, 1000000, false},
    };
    // clang-format on
    // The empty shell runs the script as a program, through its first line.
    std::vector<std::string> runners = shells();
    runners.push_back("");
    for (const std::string& shell : runners) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(shell) + ": " + c.sourcename);
            // A run folder whose own name the shell would read otherwise.
            const fs::path runfolder = folder / "run 'it' $x &;(";
            fs::create_directories(runfolder);
            const std::string bytes = randombytes(c.length);
            fs::path script;
            {
                const CurrentFolder current(runfolder);
                script = split(c.sourcename, c.settings, bytes, c.deletes);
            }
            const std::string text = readfile(script);
            EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
            EXPECT_EQ(text.find('\r'), std::string::npos);
            EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, fs::perms(0755));

            const ShellRun run = runscript(shell, script);
            EXPECT_EQ(run.exitcode, 0) << run.output;
            EXPECT_EQ(readfile(runfolder / state.basename), bytes) << run.output;
            std::set<std::string> left = {"in", "in/" + std::string(c.sourcename), state.basename,
                                          state.basename + ".bat"};
            if (!c.deletes) {
                left.insert(shell_script_name(state.basename));
                for (const std::string& piece : piecenames())
                    left.insert(piece);
            }
            std::set<std::string> found;
            for (const auto& [name, bytes] : snapshot(runfolder))
                found.insert(name);
            EXPECT_EQ(found, left);
            EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
            fs::remove_all(runfolder);
        }
    }
}

TEST_F(ShellJoinScript, StopsAndChangesNothingWhenAPieceIsWrong) {
    const auto flip = [](const char* name, std::size_t at) {
        std::string bytes = readfile(name);
        bytes[at] = static_cast<char>(bytes[at] ^ 1);
        writefile(name, bytes);
    };
    const auto swap = [](const char* one, const char* other) {
        fs::rename(one, "swapping");
        fs::rename(other, one);
        fs::rename("swapping", other);
    };
    // clang-format off
    const struct {
        const char* title;
        std::function<void()> damage;
        const char* before;
        const char* message;
    } cases[] = {
        {"missing piece",      [] { fs::remove("p.1"); },                       "", "Piece 'p.1' is missing"},
        {"short piece",        [] { fs::resize_file("p.1", 999); },             "", "Piece 'p.1' holds 999 bytes instead of 1000"},
        {"longer piece",       [] { fs::resize_file("p.3", 1001); },            "", "Piece 'p.3' holds 1001 bytes instead of 1000"},
        {"flipped byte",       [&] { flip("p.2", 500); },                       "", "Piece 'p.2' is damaged"},
        {"swapped pieces",     [&] { swap("p.0", "p.1"); },                     "", "Piece 'p.0' is damaged"},
        {"joined file there",  [] { writefile("source.bin", "older"); },        "", "'source.bin' exists already"},
        {"dangling link there",[] { fs::create_symlink("nowhere", "source.bin"); }, "", "'source.bin' exists already"},
        {"file-size limit",    [] {},                                           "ulimit -f 4; ", "cannot be joined into '.vodadu-join."},
    };
    // clang-format on
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(shell) + ": " + c.title);
            const fs::path script =
                split("source.bin", {SplitMode::number, "", "4", "", "p"}, randombytes(4000), true);
            c.damage();
            const std::map<std::string, std::string> before = snapshot(folder.path());
            const ShellRun run = runscript(shell, script, c.before);
            EXPECT_NE(run.exitcode, 0) << run.output;
            EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("nothing was joined."), std::string::npos) << run.output;
            EXPECT_EQ(snapshot(folder.path()), before) << run.output;
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().filename() != "elsewhere")
                    fs::remove_all(entry.path());
        }
    }
}

TEST_F(ShellJoinScript, ChecksWithWhicheverHashToolIsThere) {
    const char* basics[] = {"wc", "cat", "ln", "mv", "rm"};
    // clang-format off
    const struct {
        const char* tool;
        bool catchesflip;
        const char* notice;
    } cases[] = {
        {"sha256sum", true,  ""},
        {"shasum",    true,  ""},
        {"openssl",   true,  ""},
        {nullptr,     false, "Neither sha256sum, shasum nor openssl was found"},
    };
    // clang-format on
    for (const auto& c : cases) {
        for (const bool flipped : {false, true}) {
            SCOPED_TRACE(std::string(c.tool ? c.tool : "no tool") + (flipped ? ", flipped" : ""));
            const fs::path tools = folder / "tools";
            fs::create_directories(tools);
            for (const char* tool : basics)
                fs::create_symlink(commandpath(tool), tools / tool);
            if (c.tool)
                fs::create_symlink(commandpath(c.tool), tools / c.tool);
            const std::string bytes = randombytes(3000);
            const fs::path script =
                split("source.bin", {SplitMode::number, "", "3", "", "p"}, bytes, false);
            if (flipped) {
                std::string piece = readfile("p.1");
                piece[7] = static_cast<char>(piece[7] ^ 0x80);
                writefile("p.1", piece);
            }
            const ShellRun run = runscript(
                "PATH=" + shellword(tools.string()) + " " + commandpath("dash").string(), script);
            const bool refused = flipped && c.catchesflip;
            EXPECT_EQ(run.exitcode != 0, refused) << run.output;
            EXPECT_EQ(fs::exists("source.bin"), !refused) << run.output;
            if (refused) {
                EXPECT_NE(run.output.find("Piece 'p.1' is damaged"), std::string::npos)
                    << run.output;
            }
            EXPECT_NE(run.output.find(c.notice), std::string::npos) << run.output;
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().filename() != "elsewhere")
                    fs::remove_all(entry.path());
        }
    }
}

// A terminal's Ctrl+C, a kill and a hang-up during the join end it with status 1 and one
// line in every shell, leaving the folder as it was.
TEST_F(ShellJoinScript, EndsWithStatus1AndOneLineOnASignal) {
    for (const std::string& shell : shells()) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(shell + ": " + strsignal(signal));
            const fs::path script =
                split("source.bin", {SplitMode::number, "", "3", "", "p"}, randombytes(3000), true);
            const std::string hold = holdingcat();
            const std::map<std::string, std::string> before = snapshot(folder.path());
            ShellProcess join(scriptcommand("exec " + shell, script, hold), logs / "output");
            ASSERT_TRUE(waitfor([&] { return joinheld(); }));
            join.signal_group(signal);
            const ShellRun run = join.wait();
            fs::remove(logs / "output");
            fs::remove(folder / "holding" / "cat.started");
            EXPECT_EQ(run.exitcode, 1) << run.output;
            EXPECT_EQ(run.output, "Interrupted: nothing was joined.\n");
            EXPECT_EQ(snapshot(folder.path()), before);
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().filename() != "elsewhere")
                    fs::remove_all(entry.path());
        }
    }
}

// The temporary file of a join killed outright is removed by the next run; a temporary file
// whose process still runs, and any other name, are left alone.
TEST_F(ShellJoinScript, NextRunRemovesTheTemporaryFileOfAKilledJoin) {
    for (const std::string& shell : shells()) {
        SCOPED_TRACE(shell);
        const std::string bytes = randombytes(3000);
        const fs::path script =
            split("source.bin", {SplitMode::number, "", "3", "", "p"}, bytes, false);
        {
            ShellProcess join(scriptcommand("exec " + shell, script, holdingcat()),
                              logs / "output");
            ASSERT_TRUE(waitfor([&] { return joinheld(); }));
            join.signal_group(SIGKILL);
            join.wait();
        }
        fs::remove_all(folder / "holding");
        fs::remove(logs / "output");
        std::set<std::string> killed;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind(".vodadu-join.", 0) == 0)
                killed.insert(entry.path().filename().string());
        ASSERT_EQ(killed.size(), 1u);
        const std::string alive = ".vodadu-join." + std::to_string(::getpid());
        // The number of a process that has ended.
        const std::string gone =
            ".vodadu-join." + std::to_string(std::stoi(runshell("sh -c 'echo $$'").output));
        const std::vector<std::string> others = {alive,
                                                 ".vodadu-join.12x",
                                                 ".vodadu-join.",
                                                 ".vodadu-join.0" + gone.substr(13),
                                                 "x.vodadu-join.1",
                                                 gone + ".bak"};
        for (const std::string& other : others)
            writefile(other, "theirs");
        fs::create_directory(gone);
        const std::map<std::string, std::string> kept = [&] {
            std::map<std::string, std::string> files = snapshot(folder.path());
            files.erase(*killed.begin());
            files["source.bin"] = bytes;
            return files;
        }();
        const ShellRun run = runscript(shell, script);
        EXPECT_EQ(run.exitcode, 0) << run.output;
        EXPECT_EQ(snapshot(folder.path()), kept) << run.output;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename() != "elsewhere")
                fs::remove_all(entry.path());
    }
}

// A folder or a file that appears under the target's name while the joined file is put in
// place is neither joined into nor replaced: the join fails and leaves it and the pieces as
// they were. The placing tool is held by strace while the test makes it appear; without hard
// links (as on FAT) a stand-in ln refuses the link.
TEST_F(ShellJoinScript, NeverJoinsIntoWhatAppearsUnderTheTargetsName) {
    const std::string refuse = "echo 'ln: Operation not permitted' >&2\nexit 1\n";
    // clang-format off
    const struct {
        const char* title;
        const char* held;  // the tool held while the name appears; none: it appears as ln fails
        std::string ln;    // the stand-in ln's body; empty: the real ln
        bool folder;       // what appears: a folder, else a file
        const char* message;
    } cases[] = {
        {"link, folder",                 "ln",    "",  true,  "A folder 'source.bin' appeared while joining"},
        {"link, file",                   "ln",    "",  false, "'source.bin' exists already"},
        {"no hard links, file",          nullptr, "printf theirs > \"$3\"\n" + refuse,
                                                       false, "'source.bin' exists already"},
        {"no hard links, folder for the held name", "mv", refuse,
                                                       true,  "A folder 'source.bin' appeared while joining"},
    };
    // clang-format on
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(shell + ": " + c.title);
            const fs::path script =
                split("source.bin", {SplitMode::number, "", "3", "", "p"}, randombytes(3000), true);
            std::string before;
            if (!c.ln.empty()) {
                fs::create_directories("nolinks");
                writefile("nolinks/ln", "#!/bin/sh\n" + c.ln);
                fs::permissions("nolinks/ln", fs::perms(0755));
                before = "PATH=" + shellword((folder / "nolinks").string()) + ":\"$PATH\" ";
            }
            std::map<std::string, std::string> expected = snapshot(folder.path());
            expected["source.bin"] = c.folder ? "(folder)" : "theirs";
            ShellRun run;
            if (c.held) {
                const fs::path held = commandpath(c.held);
                ShellProcess join(
                    scriptcommand("exec strace -f -qq -o /dev/null -P " + shellword(held.string()) +
                                      " -e trace=execve -e inject=execve:" + "delay_exit=1000000 " +
                                      shell,
                                  script, before),
                    logs / "output");
                ASSERT_TRUE(waitfor([&] { return runsin(held, folder.path()); }));
                if (std::string(c.held) == "mv") {
                    // The name is held by an empty file of the script's, which someone takes
                    // away for a folder.
                    EXPECT_TRUE(fs::is_regular_file("source.bin") && fs::is_empty("source.bin"));
                    fs::remove("source.bin");
                }
                if (c.folder)
                    fs::create_directory("source.bin");
                else
                    writefile("source.bin", "theirs");
                run = join.wait();
            } else {
                run = runscript(shell, script, before);
            }
            EXPECT_EQ(run.exitcode, 1) << run.output;
            EXPECT_EQ(run.output, std::string(c.message) + ": nothing was joined.\n");
            EXPECT_TRUE(snapshot(folder.path()) == expected);
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().filename() != "elsewhere")
                    fs::remove_all(entry.path());
        }
    }
}

// sh S.sh FOLDER reads the pieces from the script's own folder and joins them into FOLDER,
// named as the caller sees it, with the same checks there; the pieces go only after the join.
TEST_F(ShellJoinScript, JoinsIntoTheFolderItIsGiven) {
    const fs::path into = folder / "out 'x' $y;&";
    // clang-format off
    const struct {
        const char* title;
        std::string argument;
        std::function<void()> prepare;
        std::string message; // empty: the join succeeds
    } cases[] = {
        {"relative",          " ../" + shellword("out 'x' $y;&"), [] {}, ""},
        {"absolute",          " " + shellword(into.string()),      [] {}, ""},
        {"target there",      " " + shellword(into.string()),
         [&] { writefile(into / "source.bin", "theirs"); },               "'source.bin' exists already: nothing was joined.\n"},
        {"no such folder",    " ../missing",                       [] {}, "'../missing' is not a folder: nothing was joined.\n"},
        {"a file",            " " + shellword((into / "file").string()),
         [&] { writefile(into / "file", ""); },
         "'" + (into / "file").string() + "' is not a folder: nothing was joined.\n"},
        {"two arguments",     " ../out ../out",                    [] {}, "Give no argument, or the one folder to join into: nothing was joined.\n"},
        {"no hard links",     " " + shellword(into.string()),
         [&] {
             fs::create_directories(logs / "nolinks");
             writefile(logs / "nolinks" / "ln", "#!/bin/sh\nexit 1\n");
             fs::permissions(logs / "nolinks" / "ln", fs::perms(0755));
         },                                                                 ""},
    };
    // clang-format on
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(shell + ": " + c.title);
            const std::string bytes = randombytes(3000);
            const fs::path script =
                split("source.bin", {SplitMode::number, "", "3", "", "p"}, bytes, true);
            fs::create_directories(into);
            c.prepare();
            const std::map<std::string, std::string> before = snapshot(folder.path());
            const ShellRun run = runscript(
                shell, script, "PATH=" + shellword((logs / "nolinks").string()) + ":\"$PATH\" ",
                c.argument);
            fs::remove_all(logs / "nolinks");
            if (c.message.empty()) {
                EXPECT_EQ(run.exitcode, 0) << run.output;
                EXPECT_EQ(readfile(into / "source.bin"), bytes) << run.output;
                EXPECT_EQ(snapshot(into).size(), 1u) << run.output;
                std::set<std::string> left;
                for (const auto& entry : fs::directory_iterator(folder.path()))
                    left.insert(entry.path().filename().string());
                EXPECT_EQ(left, (std::set<std::string>{"elsewhere", "in", "out 'x' $y;&",
                                                       "source.bin.bat"}));
            } else {
                EXPECT_EQ(run.exitcode, 1);
                EXPECT_EQ(run.output, c.message);
                EXPECT_EQ(snapshot(folder.path()), before);
            }
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().filename() != "elsewhere")
                    fs::remove_all(entry.path());
        }
    }
}

// From a read-only medium the script joins into the folder it is given, keeping the pieces it
// cannot delete; without a folder it says in one line how to name one.
TEST_F(ShellJoinScript, JoinsFromAReadOnlyMediumIntoAnotherFolder) {
    const std::string bytes = randombytes(300000);
    {
        fs::create_directories("disc");
        const CurrentFolder current(folder / "disc");
        split("source.bin", {SplitMode::number, "", "3", "", "p"}, bytes, true);
    }
    const ReadOnlyCopy disc(folder / "disc", folder / "mnt");
    if (!disc.mounted() && !fs::exists("/dev/fuse"))
        GTEST_SKIP() << "neither a loop device nor /dev/fuse to mount a squashfs image";
    ASSERT_TRUE(disc.mounted());
    const fs::path script = folder / "mnt" / "source.bin.sh";
    const std::map<std::string, std::string> medium = snapshot(folder / "mnt");
    fs::create_directories("out");
    for (const std::string& shell : shells()) {
        SCOPED_TRACE(shell);
        const ShellRun joined = runscript(shell, script, "", " ../out");
        EXPECT_EQ(joined.exitcode, 0) << joined.output;
        EXPECT_EQ(joined.output, "Joined 3 pieces into '../out/source.bin'.\n"
                                 "Not every piece could be deleted: this folder cannot be "
                                 "written.\n");
        EXPECT_EQ(readfile("out/source.bin"), bytes);
        EXPECT_EQ(snapshot(folder / "out").size(), 1u);
        fs::remove("out/source.bin");

        const ShellRun refused = runscript(shell, script);
        EXPECT_EQ(refused.exitcode, 1);
        EXPECT_EQ(refused.output, "This folder is read-only: nothing was joined. Name another "
                                  "folder to join into: sh '" +
                                      script.string() + "' FOLDER\n");
        const ShellRun intomedium =
            runscript(shell, script, "", " " + shellword((folder / "mnt").string()));
        EXPECT_EQ(intomedium.exitcode, 1);
        EXPECT_NE(intomedium.output.find("' cannot be created in '" + (folder / "mnt").string() +
                                         "': nothing was joined.\n"),
                  std::string::npos)
            << intomedium.output;
        EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
        EXPECT_TRUE(fs::is_empty("out"));
        EXPECT_TRUE(snapshot(folder / "mnt") == medium);
    }
}

// Lengths of 4 GiB and more are compared exactly, also in shells whose arithmetic is 32 bits
// wide: a listed length that agrees with the piece's only modulo 2^32 is refused.
// wc's count is read also where it stands among blanks and leading zeros, as some print it.
TEST(ShellJoinLengths, AreComparedExactlyPast4GiB) {
    const std::int64_t big = (std::int64_t{1} << 32) + 5;
    const std::string hash(64, 'a');
    // clang-format off
    const struct {
        std::int64_t length;
        std::vector<ShellPiece> pieces;
        bool padded; // wc prints its count among blanks and with a leading zero
        const char* message;
    } cases[] = {
        {big, {{"p.0", 5, hash}},                     false, "Piece 'p.0' holds 4294967301 bytes instead of 5"},
        {5,   {{"p.0", big, hash}},                   false, "Piece 'p.0' holds 5 bytes instead of 4294967301"},
        {big, {{"p.0", big, hash}, {"p.1", 1, hash}}, false, "Piece 'p.1' is missing"},
        {big, {{"p.0", 5, hash}},                     true,  "Piece 'p.0' holds 4294967301 bytes instead of 5"},
        {big, {{"p.0", big, hash}, {"p.1", 1, hash}}, true,  "Piece 'p.1' is missing"},
    };
    // clang-format on
    TempFolder tools;
    writefile(tools / "wc",
              "#!/bin/sh\nprintf ' \\t0%s \\n' \"$(" + commandpath("wc").string() + " \"$@\")\"\n");
    fs::permissions(tools / "wc", fs::perms(0755));
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(shell + ": " + c.message + (c.padded ? ", padded" : ""));
            TempFolder scratch;
            writefile(scratch / "p.0", "");
            fs::resize_file(scratch / "p.0", static_cast<std::uintmax_t>(c.length));
            writefile(scratch / "join.sh", shell_join_script({"joined", c.pieces, false}));
            const std::string path =
                c.padded ? "PATH=" + shellword(tools.path().string()) + ":\"$PATH\" " : "";
            const ShellRun run =
                runshell(path + shell + " " + shellword((scratch / "join.sh").string()) + " 2>&1");
            EXPECT_EQ(run.exitcode, 1) << run.output;
            EXPECT_EQ(run.output, std::string(c.message) + ": nothing was joined.\n");
        }
    }
}

TEST(ShellJoinText, HoldsNoSyntaxBeyondPosixSh) {
    const std::string hash(64, 'a');
    for (const bool deletes : {false, true}) {
        const ShellJoin join{"x';$(id)`id`;&(#~.zip",
                             {{"-p';$(id)`id`.0", 10, hash}, {"-p';$(id)`id`.1", 0, hash}},
                             deletes};
        TempFolder scratch;
        writefile(scratch / "join.sh", shell_join_script(join));
        // $ in single quotes (SC2016) is what the quoting is for.
        for (const char* check : {"shellcheck -s sh -e SC2016 ", "checkbashisms -f "}) {
            const ShellRun run =
                runshell(check + shellword((scratch / "join.sh").string()) + " 2>&1");
            EXPECT_EQ(run.exitcode, 0) << check << run.output;
            EXPECT_EQ(run.output, "") << check;
        }
    }
}

TEST(Sha256OfRange, GivesTheDigestOfJustThatRange) {
    TempFolder scratch;
    const std::string big = randombytes(600000);
    writefile(scratch / "file", "xxabcxx" + big);
    const FileHandle file(scratch / "file", open_intent::read_source);
    const ShellRun bigsum =
        runshell("tail -c +8 " + shellword((scratch / "file").string()) + " | sha256sum");
    std::vector<char> buffer(4096);
    const std::atomic<bool> stop{false};
    // clang-format off
    const struct {
        std::int64_t offset, count;
        std::string digest;
    } cases[] = {
        {2, 3,      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {2, 0,      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {7, 600000, bigsum.output.substr(0, 64)},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(sha256_of_range(file, c.offset, c.count, buffer, stop), c.digest) << c.offset;
    try {
        sha256_of_range(file, 7, 600001, buffer, stop);
        ADD_FAILURE() << "a range past the end gave a digest";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.file(), scratch / "file");
        EXPECT_NE(failure.reason().find("ends early"), std::string::npos) << failure.reason();
    }
}

} // namespace
