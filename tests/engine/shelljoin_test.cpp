// The join scripts for POSIX shells, run by dash and busybox sh.
#include "engine/filehandle.h"
#include "engine/joinscript.h"
#include "engine/sha256range.h"
#include "engine/shellscript.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"

#include "support/files.h"
#include "support/shell.h"
#include "support/tempfoldertest.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs the generated join scripts in real shells and compares the folders before and after. The
// fixture splits a source in the current folder, keeps the result in its state and starts the
// script from another folder, so a script that works anywhere but beside its pieces is noticed.
// The tests cover hostile names, damaged pieces and a PATH with one hash tool or none; the last
// two need no fixture and check the script's syntax and the range digest that guards a piece.
const char* const shells[] = {"dash", "busybox sh"};

// Every file under a folder by its path relative to it, with its bytes (a link's target for a
// symbolic link).
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        // Links are asked about first, because is_regular_file follows a link and would report the
        // file behind it. A dangling link is recorded this way too.
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = readfile(entry.path());
        else
            files[name] = "(folder)";
    }
    return files;
}

// Takes a command's name; gives the file the shell finds for it.
fs::path commandpath(const std::string& name) {
    std::string found = runshell("command -v " + name).output;
    // A shell builtin is answered with its bare name instead of a path, and an unknown command
    // with nothing; neither can be linked to, so both are refused.
    if (found.empty() || found[0] != '/')
        throw std::runtime_error("no command " + name);
    // Cuts off the newline that ends the shell's answer.
    return found.substr(0, found.size() - 1);
}

class ShellJoinScript : public TempFolderTest {
protected:
    // Overwritten by each split; piecenames and the tests read the names and the part count of the
    // latest one from it.
    SplitState state;

    // Starting folder of the scripts. It is made once per test, so the clean-up between cases has
    // to spare it.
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
        // Pieces and scripts go to the current folder, so the caller chooses the place by what is
        // current during the call.
        splitfile(settings.sourcepath, settings.piecespath, std::get<SplitPlan>(outcome), ".",
                  state, {});
        // Has to follow splitfile. Without it the script leaves itself and the pieces in place.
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

    // Takes a shell, the script and shell commands to run first; runs the script from the
    // folder "elsewhere", standard error included in the output.
    ShellRun runscript(const std::string& shell, const fs::path& script,
                       const std::string& before = "") {
        // The script path must be absolute, as the cd comes first. The text in before is pasted in
        // as it stands and brings its own separator, as in "ulimit -f 4; ", while shell may itself
        // begin with a variable assignment.
        return runshell("cd " + shellword((folder / "elsewhere").string()) + " && " + before +
                        shell + " " + shellword(script.string()) + " 2>&1");
    }
};

// Names carry quotes, substitutions, leading dashes and a tilde. Were one of them read as code,
// touch would leave a file called PWNED, which the comparison of the files left behind would show.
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
    for (const char* shell : {"dash", "busybox sh", ""}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(shell) + ": " + c.sourcename);
            // A run folder whose own name the shell would read otherwise.
            const fs::path runfolder = folder / "run 'it' $x &;(";
            fs::create_directories(runfolder);
            const std::string bytes = randombytes(c.length);
            fs::path script;
            {
                // Both "in" and the output folder are relative, so the run folder has to be
                // current while splitting. The script path is used after this block, from
                // elsewhere.
                const CurrentFolder current(runfolder);
                script = split(c.sourcename, c.settings, bytes, c.deletes);
            }
            const std::string text = readfile(script);
            // Running the script as a program needs this first line and the execute permission,
            // and a carriage return would become part of the words the shell reads.
            EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
            EXPECT_EQ(text.find('\r'), std::string::npos);
            EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, fs::perms(0755));

            const ShellRun run = runscript(shell, script);
            EXPECT_EQ(run.exitcode, 0) << run.output;
            EXPECT_EQ(readfile(runfolder / state.basename), bytes) << run.output;
            // The batch file is expected to stay in both cases: the shell script deletes its
            // pieces and itself, not its Windows counterpart.
            std::set<std::string> left = {"in", "in/" + std::string(c.sourcename), state.basename,
                                          state.basename + ".bat"};
            if (!c.deletes) {
                left.insert(shell_script_name(state.basename));
                for (const std::string& piece : piecenames())
                    left.insert(piece);
            }
            // Compares the whole set of names, so a leftover temporary file fails the case just as
            // a missing piece does.
            std::set<std::string> found;
            for (const auto& [name, bytes] : snapshot(runfolder))
                found.insert(name);
            EXPECT_EQ(found, left);
            // Catches anything written to the folder the script was started from.
            EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
            fs::remove_all(runfolder);
        }
    }
}

// Delete lines are asked for in each case, so a script that went on to its deletions after a
// failed check would be caught by the missing pieces.
TEST_F(ShellJoinScript, StopsAndChangesNothingWhenAPieceIsWrong) {
    // Changes a single bit and keeps the length, so only the digest can tell.
    const auto flip = [](const char* name, std::size_t at) {
        std::string bytes = readfile(name);
        bytes[at] = static_cast<char>(bytes[at] ^ 1);
        writefile(name, bytes);
    };
    // Goes through a third name, because renaming straight onto the other piece would replace it.
    // Both pieces hold 1000 bytes, so their lengths still fit and p.0, checked first, is reported.
    const auto swap = [](const char* one, const char* other) {
        fs::rename(one, "swapping");
        fs::rename(other, one);
        fs::rename("swapping", other);
    };
    // clang-format off
    const struct {
        const char* title;
        std::function<void()> damage;
        // The limit is set in the calling shell and inherited by the script. POSIX counts it in
        // units of 512 bytes, so 4 allows 2048 bytes: too few for the joined 4000.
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
    for (const char* shell : shells) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(shell) + ": " + c.title);
            const fs::path script =
                split("source.bin", {SplitMode::number, "", "4", "", "p"}, randombytes(4000), true);
            c.damage();
            // Taken after the damage, so the damage itself is not counted as a change made by the
            // script.
            const std::map<std::string, std::string> before = snapshot(folder.path());
            const ShellRun run = runscript(shell, script, c.before);
            EXPECT_NE(run.exitcode, 0) << run.output;
            EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("nothing was joined."), std::string::npos) << run.output;
            // Covers the script and the pieces, and also the temporary file the join goes into,
            // which must be gone after the failure at the size limit.
            EXPECT_EQ(snapshot(folder.path()), before) << run.output;
            // Clears the case's files, including a planted source.bin that would stop the next
            // script for the wrong reason.
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().filename() != "elsewhere")
                    fs::remove_all(entry.path());
        }
    }
}

TEST_F(ShellJoinScript, ChecksWithWhicheverHashToolIsThere) {
    // What the script may call besides a hash tool. A further command used by the script would not
    // be found in this test.
    const char* basics[] = {"dirname", "wc", "cat", "mv", "rm"};
    // clang-format off
    const struct {
        const char* tool;
        // Without a hash tool only the lengths can be compared, so a flipped byte passes and the
        // pieces are joined.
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
            // Only this folder will be on the script's PATH, which hides the hash tools installed
            // on the machine.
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
            // The assignment holds for this one command. The shell is given by its full path,
            // since the tools folder has no dash in it.
            const ShellRun run = runscript(
                "PATH=" + shellword(tools.string()) + " " + commandpath("dash").string(), script);
            // Three of the eight runs are refused: the flipped piece with each of the three tools.
            const bool refused = flipped && c.catchesflip;
            EXPECT_EQ(run.exitcode != 0, refused) << run.output;
            EXPECT_EQ(fs::exists("source.bin"), !refused) << run.output;
            if (refused) {
                EXPECT_NE(run.output.find("Piece 'p.1' is damaged"), std::string::npos)
                    << run.output;
            }
            EXPECT_NE(run.output.find(c.notice), std::string::npos) << run.output;
            // Removes the tools folder as well; otherwise the next round would offer the previous
            // hash tool too, and making the same links again would fail.
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().filename() != "elsewhere")
                    fs::remove_all(entry.path());
        }
    }
}

// Only reads the script with two checkers and never runs it. The names are full of shell syntax
// and the second piece is empty, with both settings of the delete lines.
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
            // A checker's remark counts as a failure even when its exit code is 0.
            EXPECT_EQ(run.output, "") << check;
        }
    }
}

TEST(Sha256OfRange, GivesTheDigestOfJustThatRange) {
    TempFolder scratch;
    const std::string big = randombytes(600000);
    // Seven bytes stand before the large part: offset 2 with count 3 is exactly "abc", and offset
    // 7 is where the random bytes begin.
    writefile(scratch / "file", "xxabcxx" + big);
    const FileHandle file(scratch / "file", O_RDONLY);
    // An independent digest to compare with. tail counts from 1, so +8 skips the first seven
    // bytes, matching offset 7.
    const ShellRun bigsum =
        runshell("tail -c +8 " + shellword((scratch / "file").string()) + " | sha256sum");
    // Far smaller than the large range, which therefore takes many reads: 146 full buffers and a
    // rest of 1984 bytes.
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
    // The file ends at 7 + 600000 bytes, so this range asks for one byte too many and must fail
    // instead of giving the digest of a shorter range.
    try {
        sha256_of_range(file, 7, 600001, buffer, stop);
        ADD_FAILURE() << "a range past the end gave a digest";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.file(), scratch / "file");
        EXPECT_NE(failure.reason().find("ends early"), std::string::npos) << failure.reason();
    }
}

} // namespace
