// The join scripts for POSIX shells, run by every POSIX shell Debian has.
#include "engine/batchfile.h"
#include "engine/filehandle.h"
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
fs::path command_path(const std::string& name) {
    std::string found = run_shell("command -v " + name).output;
    if (found.empty() || found[0] != '/')
        throw std::runtime_error("no command " + name);
    return found.substr(0, found.size() - 1);
}

// The command of every POSIX shell the tests run the scripts with; zsh is started as sh,
// which is how it emulates one.
const std::vector<std::string>& shells() {
    static const temp_folder zsh_folder;
    static const std::vector<std::string> commands = [] {
        fs::create_symlink(command_path("zsh"), zsh_folder / "sh");
        return std::vector<std::string>{"dash",
                                        "busybox sh",
                                        "bash --posix",
                                        "mksh",
                                        "posh",
                                        "yash",
                                        (zsh_folder / "sh").string()};
    }();
    return commands;
}

// Takes a test that holds until it is true; waits for it, at most 20 seconds.
bool wait_until_holds(const std::function<bool()>& holds) {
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
            files[name] = read_file(entry.path());
        else
            files[name] = "(folder)";
    }
    return files;
}

// Takes a program's file and a folder; tells whether a process runs that program with that
// folder as its current one.
bool runs_in(const fs::path& program, const fs::path& folder) {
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
class read_only_copy {
public:
    // Takes the folder to copy and where to mount it; mounted() says whether that worked.
    read_only_copy(const fs::path& source, const fs::path& mount_point)
        : mount_point_(mount_point) {
        const fs::path image = images_ / "image.squashfs";
        fs::create_directories(mount_point);
        if (run_shell("mksquashfs " + shell_word(source.string()) + " " +
                      shell_word(image.string()) + " -quiet -noappend -no-progress 2>&1")
                .exit_code != 0)
            return;
        const std::string arguments =
            shell_word(image.string()) + " " + shell_word(mount_point.string()) + " 2>&1";
        if (run_shell("mount -t squashfs -o loop,ro " + arguments).exit_code == 0)
            unmount_ = "umount ";
        else if (run_shell("squashfuse " + arguments).exit_code == 0)
            unmount_ = "fusermount -u ";
    }
    read_only_copy(const read_only_copy&) = delete;
    read_only_copy& operator=(const read_only_copy&) = delete;
    ~read_only_copy() {
        if (mounted())
            run_shell(unmount_ + shell_word(mount_point_.string()) + " 2>&1");
    }

    bool mounted() const { return !unmount_.empty(); }

private:
    temp_folder images_;
    fs::path mount_point_;
    std::string unmount_;
};

class ShellJoinScript : public TempFolderTest {
protected:
    split_state state;
    temp_folder logs; // the standard output and error of commands run in the background

    ShellJoinScript() { fs::create_directories(folder / "elsewhere"); }

    // Splits in/<source_name> (made of the given bytes) as the window does, with the delete
    // lines when asked, and gives the script's path.
    fs::path split(const std::string& source_name, split_settings settings,
                   const std::string& bytes, bool deletes) {
        fs::create_directories("in");
        settings.source_path = "in/" + source_name;
        write_file(settings.source_path, bytes);
        const plan_outcome outcome = makeplan(settings, state);
        if (!std::holds_alternative<split_plan>(outcome))
            throw std::runtime_error("no plan for " + source_name);
        splitfile(settings.source_path, settings.pieces_path, std::get<split_plan>(outcome), ".",
                  state, {});
        if (deletes)
            appendbatch(state);
        return state.folder / shell_script_name(state.basename);
    }

    std::vector<std::string> piece_names() const {
        std::vector<std::string> names;
        for (int i = 0; i < static_cast<int>(state.partcount); ++i)
            names.push_back(piece_file_name(state.piecename, i));
        return names;
    }

    // Takes a shell, the script, shell commands to run first and the script's arguments;
    // gives the command line that runs the script from the folder "elsewhere".
    std::string script_command(const std::string& shell, const fs::path& script,
                               const std::string& before = "", const std::string& arguments = "") {
        return "cd " + shell_word((folder / "elsewhere").string()) + " && " + before + shell + " " +
               shell_word(script.string()) + arguments;
    }

    // The same, run to its end, standard error included in the output.
    shell_run run_script(const std::string& shell, const fs::path& script,
                         const std::string& before = "", const std::string& arguments = "") {
        return run_shell(script_command(shell, script, before, arguments) + " 2>&1");
    }

    // Makes a folder of tools whose cat marks that it has started and then waits, so that a
    // join in progress can be caught; gives the shell commands that put it first in PATH.
    std::string holding_cat() {
        const fs::path tools = folder / "holding";
        fs::create_directories(tools);
        write_file(tools / "cat", "#!/bin/sh\n: > \"$0.started\"\nexec sleep 60\n");
        fs::permissions(tools / "cat", fs::perms(0755));
        return "PATH=" + shell_word(tools.string()) + ":\"$PATH\" ";
    }

    bool join_held() const { return fs::exists(folder / "holding" / "cat.started"); }
};

TEST_F(ShellJoinScript, JoinsExactlyInItsOwnFolderWhateverTheNames) {
    // clang-format off
    const struct {
        const char* source_name;
        split_settings settings;
        std::size_t length;
        bool deletes;
    } cases[] = {
        {"data file.bin",              {split_mode::number, "", "3", "", "C:\\out\\my part"}, 5000, true},
        {"x';touch PWNED;'.bin",       {split_mode::number, "", "2", "", "p';touch PWNED;'"}, 300, true},
        {"$(touch PWNED)$HOME.bin",    {split_mode::number, "", "2", "", "$(touch PWNED)"}, 300, true},
        {"`touch PWNED`.bin",          {split_mode::number, "", "2", "", "`touch PWNED`"}, 300, false},
        {"a;touch PWNED&b(c)#~d.bin",  {split_mode::number, "", "3", "", "-p;touch PWNED&(x)#"}, 301, true},
        {"-n",                         {split_mode::number, "", "2", "", "~-e"}, 200, true},
        {"many.bin",                   {split_mode::number, "", "200", "", "many"}, 200 * 150 + 7, true},
        {"long pieces.bin",            {split_mode::size, "300", "", "", "long"}, 1000000, false},
    };
    // clang-format on
    // The empty shell runs the script as a program, through its first line.
    std::vector<std::string> runners = shells();
    runners.push_back("");
    for (const std::string& shell : runners) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(shell) + ": " + c.source_name);
            // A run folder whose own name the shell would read otherwise.
            const fs::path run_folder = folder / "run 'it' $x &;(";
            fs::create_directories(run_folder);
            const std::string bytes = random_bytes(c.length);
            fs::path script;
            {
                const scoped_current_folder current(run_folder);
                script = split(c.source_name, c.settings, bytes, c.deletes);
            }
            const std::string text = read_file(script);
            EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
            EXPECT_EQ(text.find('\r'), std::string::npos);
            EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, fs::perms(0755));

            const shell_run run = run_script(shell, script);
            EXPECT_EQ(run.exit_code, 0) << run.output;
            EXPECT_EQ(read_file(run_folder / state.basename), bytes) << run.output;
            std::set<std::string> left = {"in", "in/" + std::string(c.source_name), state.basename,
                                          state.basename + ".bat"};
            if (!c.deletes) {
                left.insert(shell_script_name(state.basename));
                for (const std::string& piece : piece_names())
                    left.insert(piece);
            }
            std::set<std::string> found;
            for (const auto& [name, bytes] : snapshot(run_folder))
                found.insert(name);
            EXPECT_EQ(found, left);
            EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
            fs::remove_all(run_folder);
        }
    }
}

TEST_F(ShellJoinScript, StopsAndChangesNothingWhenAPieceIsWrong) {
    const auto flip = [](const char* name, std::size_t at) {
        std::string bytes = read_file(name);
        bytes[at] = static_cast<char>(bytes[at] ^ 1);
        write_file(name, bytes);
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
        {"joined file there",  [] { write_file("source.bin", "older"); },        "", "'source.bin' exists already"},
        {"dangling link there",[] { fs::create_symlink("nowhere", "source.bin"); }, "", "'source.bin' exists already"},
        {"file-size limit",    [] {},                                           "ulimit -f 4; ", "cannot be joined into '.vodadu-join."},
    };
    // clang-format on
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(shell) + ": " + c.title);
            const fs::path script = split("source.bin", {split_mode::number, "", "4", "", "p"},
                                          random_bytes(4000), true);
            c.damage();
            const std::map<std::string, std::string> before = snapshot(folder.path());
            const shell_run run = run_script(shell, script, c.before);
            EXPECT_NE(run.exit_code, 0) << run.output;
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
        bool catches_flip;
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
                fs::create_symlink(command_path(tool), tools / tool);
            if (c.tool)
                fs::create_symlink(command_path(c.tool), tools / c.tool);
            const std::string bytes = random_bytes(3000);
            const fs::path script =
                split("source.bin", {split_mode::number, "", "3", "", "p"}, bytes, false);
            if (flipped) {
                std::string piece = read_file("p.1");
                piece[7] = static_cast<char>(piece[7] ^ 0x80);
                write_file("p.1", piece);
            }
            const shell_run run = run_script(
                "PATH=" + shell_word(tools.string()) + " " + command_path("dash").string(), script);
            const bool refused = flipped && c.catches_flip;
            EXPECT_EQ(run.exit_code != 0, refused) << run.output;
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
            const fs::path script = split("source.bin", {split_mode::number, "", "3", "", "p"},
                                          random_bytes(3000), true);
            const std::string hold = holding_cat();
            const std::map<std::string, std::string> before = snapshot(folder.path());
            shell_process join(script_command("exec " + shell, script, hold), logs / "output");
            ASSERT_TRUE(wait_until_holds([&] { return join_held(); }));
            join.signal_group(signal);
            const shell_run run = join.wait();
            fs::remove(logs / "output");
            fs::remove(folder / "holding" / "cat.started");
            EXPECT_EQ(run.exit_code, 1) << run.output;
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
        const std::string bytes = random_bytes(3000);
        const fs::path script =
            split("source.bin", {split_mode::number, "", "3", "", "p"}, bytes, false);
        {
            shell_process join(script_command("exec " + shell, script, holding_cat()),
                               logs / "output");
            ASSERT_TRUE(wait_until_holds([&] { return join_held(); }));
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
            ".vodadu-join." + std::to_string(std::stoi(run_shell("sh -c 'echo $$'").output));
        const std::vector<std::string> others = {alive,
                                                 ".vodadu-join.12x",
                                                 ".vodadu-join.",
                                                 ".vodadu-join.0" + gone.substr(13),
                                                 "x.vodadu-join.1",
                                                 gone + ".bak"};
        for (const std::string& other : others)
            write_file(other, "theirs");
        fs::create_directory(gone);
        const std::map<std::string, std::string> kept = [&] {
            std::map<std::string, std::string> files = snapshot(folder.path());
            files.erase(*killed.begin());
            files["source.bin"] = bytes;
            return files;
        }();
        const shell_run run = run_script(shell, script);
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(snapshot(folder.path()), kept) << run.output;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename() != "elsewhere")
                fs::remove_all(entry.path());
    }
}

// The target and the pieces may bear a temporary file's name themselves (.vodadu-join.N, N
// being no running process's): neither is taken for what a killed join left, and the run ends
// as its checks say.
TEST_F(ShellJoinScript, NeverTakesTheTargetOrAPieceForALeftoverTemporaryFile) {
    // The number of a process that has ended.
    const std::string gone =
        ".vodadu-join." + std::to_string(std::stoi(run_shell("sh -c 'echo $$'").output));
    const std::string bytes = random_bytes(3000);
    // clang-format off
    const struct {
        const char* title;
        std::string target;
        std::vector<std::string> pieces;
        bool beside; // the target is there already, as the source split beside its pieces
        int exit_code;
        std::string message;
    } cases[] = {
        {"pieces named .vodadu-join", "source.bin", {".vodadu-join.0", ".vodadu-join.1", gone},
         false, 0, "Joined 3 pieces into 'source.bin'.\n"},
        {"source beside its pieces",  gone,         {gone + ".0", gone + ".1", gone + ".2"},
         true,  1, "'" + gone + "' exists already: nothing was joined.\n"},
    };
    // clang-format on
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(shell + ": " + c.title);
            std::vector<shell_piece> pieces;
            for (std::size_t i = 0; i < c.pieces.size(); ++i) {
                const std::string piece = bytes.substr(i * 1000, 1000);
                write_file(c.pieces[i], piece);
                const opened_file file(c.pieces[i], open_intent::read_source);
                pieces.push_back({c.pieces[i], 1000, sha256_of_bytes(file, piece)});
            }
            const fs::path script = folder / shell_script_name(c.target);
            write_file(script, shell_join_script({c.target, pieces, false}));
            std::map<std::string, std::string> expected;
            if (c.beside) {
                write_file(c.target, bytes);
                // A damaged piece, so that the target is the one good copy.
                write_file(c.pieces[1], std::string(1000, 'x'));
                expected = snapshot(folder.path());
            } else {
                expected = snapshot(folder.path());
                expected[c.target] = bytes;
            }
            const shell_run run = run_script(shell, script);
            EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
            EXPECT_EQ(run.output, c.message);
            EXPECT_TRUE(snapshot(folder.path()) == expected) << run.output;
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().filename() != "elsewhere")
                    fs::remove_all(entry.path());
        }
    }
}

// A signal that comes once the joined file is in place, as ln (or mv, without hard links) has
// put it there, ends the run with status 1 and a line saying it was joined; the target stays,
// and so do the pieces. A stand-in tool does the real one's work, then signals the script.
TEST_F(ShellJoinScript, SaysItJoinedWhenASignalComesOnceTheTargetIsInPlace) {
    // clang-format off
    const struct {
        const char* title;
        const char* tool;   // the tool that signals the script once it has done its work
        const char* ln;     // the body of an ln that refuses, as without hard links; empty: none
    } cases[] = {
        {"link",           "ln", ""},
        {"no hard links",  "mv", "exit 1\n"},
    };
    // clang-format on
    const fs::path tools = logs / "tools";
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            for (const char* signal : {"INT", "TERM", "HUP"}) {
                SCOPED_TRACE(shell + ": " + c.title + ", " + signal);
                const std::string bytes = random_bytes(3000);
                const fs::path script =
                    split("source.bin", {split_mode::number, "", "3", "", "p"}, bytes, true);
                fs::create_directories(tools);
                write_file(tools / c.tool, "#!/bin/sh\n" + command_path(c.tool).string() +
                                               " \"$@\" || exit\nkill -s " + signal +
                                               " \"$PPID\"\n");
                if (*c.ln)
                    write_file(tools / "ln", std::string("#!/bin/sh\n") + c.ln);
                for (const auto& entry : fs::directory_iterator(tools))
                    fs::permissions(entry.path(), fs::perms(0755));
                std::map<std::string, std::string> expected = snapshot(folder.path());
                expected["source.bin"] = bytes;
                const shell_run run =
                    run_script(shell, script, "PATH=" + shell_word(tools.string()) + ":\"$PATH\" ");
                fs::remove_all(tools);
                EXPECT_EQ(run.exit_code, 1) << run.output;
                EXPECT_EQ(run.output, "Interrupted after joining 'source.bin'.\n");
                EXPECT_TRUE(snapshot(folder.path()) == expected) << run.output;
                for (const auto& entry : fs::directory_iterator(folder.path()))
                    if (entry.path().filename() != "elsewhere")
                        fs::remove_all(entry.path());
            }
        }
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
            const fs::path script = split("source.bin", {split_mode::number, "", "3", "", "p"},
                                          random_bytes(3000), true);
            std::string before;
            if (!c.ln.empty()) {
                fs::create_directories("nolinks");
                write_file("nolinks/ln", "#!/bin/sh\n" + c.ln);
                fs::permissions("nolinks/ln", fs::perms(0755));
                before = "PATH=" + shell_word((folder / "nolinks").string()) + ":\"$PATH\" ";
            }
            std::map<std::string, std::string> expected = snapshot(folder.path());
            expected["source.bin"] = c.folder ? "(folder)" : "theirs";
            shell_run run;
            if (c.held) {
                const fs::path held = command_path(c.held);
                shell_process join(
                    script_command(
                        "exec strace -f -qq -o /dev/null -P " + shell_word(held.string()) +
                            " -e trace=execve -e inject=execve:" + "delay_exit=1000000 " + shell,
                        script, before),
                    logs / "output");
                ASSERT_TRUE(wait_until_holds([&] { return runs_in(held, folder.path()); }));
                if (std::string(c.held) == "mv") {
                    // The name is held by an empty file of the script's, which someone takes
                    // away for a folder.
                    EXPECT_TRUE(fs::is_regular_file("source.bin") && fs::is_empty("source.bin"));
                    fs::remove("source.bin");
                }
                if (c.folder)
                    fs::create_directory("source.bin");
                else
                    write_file("source.bin", "theirs");
                run = join.wait();
            } else {
                run = run_script(shell, script, before);
            }
            EXPECT_EQ(run.exit_code, 1) << run.output;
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
        {"relative",          " ../" + shell_word("out 'x' $y;&"), [] {}, ""},
        {"absolute",          " " + shell_word(into.string()),      [] {}, ""},
        {"target there",      " " + shell_word(into.string()),
         [&] { write_file(into / "source.bin", "theirs"); },               "'source.bin' exists already: nothing was joined.\n"},
        {"no such folder",    " ../missing",                       [] {}, "'../missing' is not a folder: nothing was joined.\n"},
        {"a file",            " " + shell_word((into / "file").string()),
         [&] { write_file(into / "file", ""); },
         "'" + (into / "file").string() + "' is not a folder: nothing was joined.\n"},
        {"two arguments",     " ../out ../out",                    [] {}, "Give no argument, or the one folder to join into: nothing was joined.\n"},
        {"no hard links",     " " + shell_word(into.string()),
         [&] {
             fs::create_directories(logs / "nolinks");
             write_file(logs / "nolinks" / "ln", "#!/bin/sh\nexit 1\n");
             fs::permissions(logs / "nolinks" / "ln", fs::perms(0755));
         },                                                                 ""},
    };
    // clang-format on
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(shell + ": " + c.title);
            const std::string bytes = random_bytes(3000);
            const fs::path script =
                split("source.bin", {split_mode::number, "", "3", "", "p"}, bytes, true);
            fs::create_directories(into);
            c.prepare();
            const std::map<std::string, std::string> before = snapshot(folder.path());
            const shell_run run = run_script(
                shell, script, "PATH=" + shell_word((logs / "nolinks").string()) + ":\"$PATH\" ",
                c.argument);
            fs::remove_all(logs / "nolinks");
            if (c.message.empty()) {
                EXPECT_EQ(run.exit_code, 0) << run.output;
                EXPECT_EQ(read_file(into / "source.bin"), bytes) << run.output;
                EXPECT_EQ(snapshot(into).size(), 1u) << run.output;
                std::set<std::string> left;
                for (const auto& entry : fs::directory_iterator(folder.path()))
                    left.insert(entry.path().filename().string());
                EXPECT_EQ(left, (std::set<std::string>{"elsewhere", "in", "out 'x' $y;&",
                                                       "source.bin.bat"}));
            } else {
                EXPECT_EQ(run.exit_code, 1);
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
    const std::string bytes = random_bytes(300000);
    {
        fs::create_directories("disc");
        const scoped_current_folder current(folder / "disc");
        split("source.bin", {split_mode::number, "", "3", "", "p"}, bytes, true);
    }
    const read_only_copy disc(folder / "disc", folder / "mnt");
    if (!disc.mounted() && !fs::exists("/dev/fuse"))
        GTEST_SKIP() << "neither a loop device nor /dev/fuse to mount a squashfs image";
    ASSERT_TRUE(disc.mounted());
    const fs::path script = folder / "mnt" / "source.bin.sh";
    const std::map<std::string, std::string> medium = snapshot(folder / "mnt");
    fs::create_directories("out");
    for (const std::string& shell : shells()) {
        SCOPED_TRACE(shell);
        const shell_run joined = run_script(shell, script, "", " ../out");
        EXPECT_EQ(joined.exit_code, 0) << joined.output;
        EXPECT_EQ(joined.output, "Joined 3 pieces into '../out/source.bin'.\n"
                                 "Not every piece could be deleted: this folder cannot be "
                                 "written.\n");
        EXPECT_EQ(read_file("out/source.bin"), bytes);
        EXPECT_EQ(snapshot(folder / "out").size(), 1u);
        fs::remove("out/source.bin");

        const shell_run refused = run_script(shell, script);
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_EQ(refused.output, "This folder is read-only: nothing was joined. Name another "
                                  "folder to join into: sh '" +
                                      script.string() + "' FOLDER\n");
        const shell_run into_medium =
            run_script(shell, script, "", " " + shell_word((folder / "mnt").string()));
        EXPECT_EQ(into_medium.exit_code, 1);
        EXPECT_NE(into_medium.output.find("' cannot be created in '" + (folder / "mnt").string() +
                                          "': nothing was joined.\n"),
                  std::string::npos)
            << into_medium.output;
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
        std::vector<shell_piece> pieces;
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
    temp_folder tools;
    write_file(tools / "wc", "#!/bin/sh\nprintf ' \\t0%s \\n' \"$(" + command_path("wc").string() +
                                 " \"$@\")\"\n");
    fs::permissions(tools / "wc", fs::perms(0755));
    for (const std::string& shell : shells()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(shell + ": " + c.message + (c.padded ? ", padded" : ""));
            temp_folder scratch;
            write_file(scratch / "p.0", "");
            fs::resize_file(scratch / "p.0", static_cast<std::uintmax_t>(c.length));
            write_file(scratch / "join.sh", shell_join_script({"joined", c.pieces, false}));
            const std::string path =
                c.padded ? "PATH=" + shell_word(tools.path().string()) + ":\"$PATH\" " : "";
            const shell_run run = run_shell(path + shell + " " +
                                            shell_word((scratch / "join.sh").string()) + " 2>&1");
            EXPECT_EQ(run.exit_code, 1) << run.output;
            EXPECT_EQ(run.output, std::string(c.message) + ": nothing was joined.\n");
        }
    }
}

TEST(ShellJoinText, HoldsNoSyntaxBeyondPosixSh) {
    const std::string hash(64, 'a');
    for (const bool deletes : {false, true}) {
        const shell_join join{"x';$(id)`id`;&(#~.zip",
                              {{"-p';$(id)`id`.0", 10, hash}, {"-p';$(id)`id`.1", 0, hash}},
                              deletes};
        temp_folder scratch;
        write_file(scratch / "join.sh", shell_join_script(join));
        // $ in single quotes (SC2016) is what the quoting is for.
        for (const char* check : {"shellcheck -s sh -e SC2016 ", "checkbashisms -f "}) {
            const shell_run run =
                run_shell(check + shell_word((scratch / "join.sh").string()) + " 2>&1");
            EXPECT_EQ(run.exit_code, 0) << check << run.output;
            EXPECT_EQ(run.output, "") << check;
        }
    }
}

TEST(Sha256OfRange, GivesTheDigestOfJustThatRange) {
    temp_folder scratch;
    const std::string big = random_bytes(600000);
    write_file(scratch / "file", "xxabcxx" + big);
    const opened_file file(scratch / "file", open_intent::read_source);
    const shell_run big_sum =
        run_shell("tail -c +8 " + shell_word((scratch / "file").string()) + " | sha256sum");
    std::vector<char> buffer(4096);
    const std::atomic<bool> stop{false};
    // clang-format off
    const struct {
        std::int64_t offset, count;
        std::string digest;
    } cases[] = {
        {2, 3,      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {2, 0,      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {7, 600000, big_sum.output.substr(0, 64)},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(sha256_of_range(file, c.offset, c.count, buffer, stop), c.digest) << c.offset;
    try {
        sha256_of_range(file, 7, 600001, buffer, stop);
        ADD_FAILURE() << "a range past the end gave a digest";
    } catch (const file_failure& failure) {
        EXPECT_EQ(failure.file(), scratch / "file");
        EXPECT_NE(failure.reason().find("ends early"), std::string::npos) << failure.reason();
    }
}

} // namespace
