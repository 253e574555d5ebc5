// The join batch files run by a real command interpreter, Wine's cmd.
#include "engine/splitplan.h"
#include "engine/splitrun.h"

#include "support/files.h"
#include "support/shell.h"
#include "support/tempfoldertest.h"
#include "support/winecmd.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Takes a text and a part of it; gives how often the part occurs in the text.
std::size_t count_occurrences_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Makes a file immutable (chattr +i) for as long as the object lives, or read-only where
// the file system or the user's rights do not allow that.
class unwritable_file_guard {
public:
    explicit unwritable_file_guard(fs::path path) : path_(std::move(path)) {
        if (std::system(("chattr +i '" + path_.string() + "' 2>/dev/null").c_str()) != 0)
            fs::permissions(path_, fs::perms::owner_read);
    }
    unwritable_file_guard(const unwritable_file_guard&) = delete;
    unwritable_file_guard& operator=(const unwritable_file_guard&) = delete;
    ~unwritable_file_guard() {
        if (std::system(("chattr -i '" + path_.string() + "' 2>/dev/null").c_str()) != 0)
            fs::permissions(path_, fs::perms::owner_all);
    }

private:
    fs::path path_;
};

// Takes a folder; gives every file under it with its bytes, as paths relative to it.
std::map<std::string, std::string> contents_of(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = read_file(entry.path());
    return files;
}

// Takes a file and a position in it; flips every bit of the byte there.
void flip_byte(const fs::path& file, std::size_t at) {
    std::string bytes = read_file(file);
    bytes[at] = static_cast<char>(~bytes[at]);
    write_file(file, bytes);
}

// A folder shown read-only at another path (a bind mount), as a disc or a read-only share
// shows its files, for as long as the object lives.
class read_only_view {
public:
    read_only_view(const fs::path& folder, fs::path at) : at_(std::move(at)) {
        fs::create_directories(at_);
        const std::string mount = "mount --bind " + shell_word(folder.string()) + " " +
                                  shell_word(at_.string()) + " 2>&1";
        shell_run run = run_shell(mount);
        if (run.exit_code != 0)
            throw std::runtime_error("cannot show '" + folder.string() + "' at '" + at_.string() +
                                     "': " + run.output);
        run = run_shell("mount -o remount,ro,bind " + shell_word(at_.string()) + " 2>&1");
        if (run.exit_code != 0) {
            run_shell("umount " + shell_word(at_.string()));
            throw std::runtime_error("cannot make '" + at_.string() + "' read-only: " + run.output);
        }
    }
    read_only_view(const read_only_view&) = delete;
    read_only_view& operator=(const read_only_view&) = delete;
    ~read_only_view() { run_shell("umount " + shell_word(at_.string())); }

private:
    fs::path at_;
};

class JoinBatch : public TempFolderTest {
protected:
    split_state state;

    // Splits in/<source_name> (made of the given bytes) as the window does, delete lines
    // included, and gives the name of the batch file.
    std::string split(const std::string& source_name, split_settings settings,
                      const std::string& bytes) {
        return split_source_at("in/" + source_name, std::move(settings), bytes);
    }

    // The same for a source at any path.
    std::string split_source_at(const fs::path& source, split_settings settings,
                                const std::string& bytes) {
        if (source.has_parent_path())
            fs::create_directories(source.parent_path());
        settings.source_path = source.string();
        write_file(settings.source_path, bytes);
        const plan_outcome outcome = makeplan(settings, state);
        if (!std::holds_alternative<split_plan>(outcome))
            throw std::runtime_error("no plan for " + settings.source_path);
        splitfile(settings.source_path, settings.pieces_path, std::get<split_plan>(outcome), ".",
                  state, {});
        appendbatch(state);
        return state.basename + ".bat";
    }

    std::vector<std::string> piece_names() const {
        std::vector<std::string> names;
        for (int i = 0; i < static_cast<int>(state.partcount); ++i)
            names.push_back(state.piecename + "." + std::to_string(i));
        return names;
    }
};

TEST_F(JoinBatch, JoinsThePiecesAndDeletesThemAndItself) {
    const struct {
        const char* source_name;
        split_settings settings;
        std::size_t length;
        const char* joined;
    } cases[] = {
        {"data file.bin",
         {split_mode::number, "", "3", "", "C:\\out\\my part"},
         5000,
         "data_file.bin"},
        {"R&D 100%.zip", {split_mode::number, "", "2", "", "R&D 100%"}, 1000, "R&D_100%.zip"},
        {"donn\xC3\xA9"
         "es \xC3\xA9t\xC3\xA9.bin",
         {split_mode::size, "1", "", "",
          "pi\xC3\xA8"
          "ce"},
         3000,
         "donn_es__t_.bin"},
        {"report (1) v2,final;x=y^z!'.zip",
         {split_mode::number, "", "2", "", "r (1);x"},
         300,
         "report_(1)_v2,final;x=y^z_'.zip"},
        {"50%% off %zz%.bin",
         {split_mode::number, "", "3", "", "q%%r%zz%,a=b+c-d"},
         3000,
         "50%%_off_%zz%.bin"},
        {"two.bin", {split_mode::number, "", "2", "", "two"}, 300, "two.bin"},
        {"many.bin", {split_mode::number, "", "200", "", "many"}, 200 * 150 + 7, "many.bin"},
        {"blocks.bin", {split_mode::size, "100", "", "", "blocks"}, 350000, "blocks.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source_name);
        const std::string bytes = random_bytes(c.length);
        std::string batch = split(c.source_name, c.settings, bytes);
        batch_run run = run_batch(folder.path(), batch, {certutil_style::windows10});
        if (wine_could_not_start_its_interpreter(run)) {
            // The join went on by the lengths alone; the same set once more, with every hash.
            fs::remove(c.joined);
            batch = split(c.source_name, c.settings, bytes);
            run = run_batch(folder.path(), batch, {certutil_style::windows10});
        }
        EXPECT_EQ(run.exit_code, 0) << run;
        EXPECT_EQ(read_file(c.joined), bytes) << run;
        // Every piece was checked by its SHA-256 too.
        EXPECT_EQ(run.output.find("certutil gives no SHA-256"), std::string::npos) << run;
        for (const std::string& piece : piece_names())
            EXPECT_FALSE(fs::exists(piece)) << piece;
        EXPECT_FALSE(fs::exists(batch));
        fs::remove(c.joined);
    }
}

TEST_F(JoinBatch, KeepsEveryPieceWhenOneIsMissingOrShort) {
    const std::string bytes = random_bytes(4000);
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing piece" : "short piece");
        const std::string batch =
            split("source.bin", {split_mode::number, "", "4", "", "p"}, bytes);
        if (missing)
            fs::remove("p.1");
        else
            fs::resize_file("p.1", 999);
        run_batch(folder.path(), batch);
        for (const std::string& piece : piece_names())
            EXPECT_EQ(fs::exists(piece), piece != "p.1" || !missing) << piece;
        EXPECT_TRUE(fs::exists(batch));
        EXPECT_NE(fs::exists("source.bin") ? fs::file_size("source.bin") : 0, bytes.size());
        fs::remove("source.bin");
    }
}

TEST_F(JoinBatch, ChangesNothingWhenTheJoinedFileExistsAlready) {
    // clang-format off
    const struct {
        const char* what;
        bool beside_pieces;      // the source lies beside the pieces and is itself the target
        std::size_t old_length;  // otherwise a file of this length carries the target's name
        bool unwritable;
    } cases[] = {
        {"the source itself, one piece missing", true,  0,    false},
        {"an older file of the same length",     false, 3000, true},
        {"another file of that name",            false, 10,   false},
    };
    // clang-format on
    const std::string target = "R&D_100%.zip";
    const std::string bytes = random_bytes(3000);
    std::vector<batch_call> calls;
    std::vector<std::string> before;
    std::vector<std::unique_ptr<unwritable_file_guard>> unwritable;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const fs::path run = folder / ("case" + std::to_string(i));
        fs::create_directories(run);
        const scoped_current_folder inside(run);
        const std::string batch =
            cases[i].beside_pieces
                ? split_source_at(target, {split_mode::number, "", "3", "", target}, bytes)
                : split("R&D 100%.zip", {split_mode::number, "", "3", "", "p"}, bytes);
        if (cases[i].beside_pieces)
            fs::remove(piece_names()[1]);
        else
            write_file(target, random_bytes(cases[i].old_length, 7));
        before.push_back(read_file(target));
        if (cases[i].unwritable)
            unwritable.push_back(std::make_unique<unwritable_file_guard>(run / target));
        calls.push_back({run, batch});
    }
    const batch_run run = run_batches(calls);
    EXPECT_EQ(
        count_occurrences_of(run.output, "\"" + target + "\" exists already: nothing was joined."),
        std::size(cases))
        << run;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const fs::path run = folder / ("case" + std::to_string(i));
        EXPECT_TRUE(read_file(run / target) == before[i]) << "the existing file changed";
        const std::string base = cases[i].beside_pieces ? target : "p";
        for (int piece = 0; piece < 3; ++piece)
            EXPECT_EQ(fs::exists(run / (base + "." + std::to_string(piece))),
                      piece != 1 || !cases[i].beside_pieces)
                << piece;
        EXPECT_TRUE(fs::exists(run / calls[i].batch_name));
    }
}

TEST_F(JoinBatch, JoinsInItsOwnFolderWhateverTheCurrentOne) {
    // A "%" in the folder's name cannot be tried here: Wine's cmd drops it from "%~dp0".
    const char* folders[] = {"pieces & co", "a b (c);d,e=f+g'^h&x"};
    const std::string bytes = random_bytes(3000);
    fs::create_directories("elsewhere");
    std::vector<batch_call> calls;
    for (const char* name : folders) {
        fs::create_directories(name);
        const scoped_current_folder inside(folder / name);
        const std::string batch = split("x.bin", {split_mode::number, "", "3", "", "p"}, bytes);
        fs::remove_all("in");
        calls.push_back({folder / "elsewhere", std::string("..\\") + name + "\\" + batch});
    }
    const batch_run run = run_batches(calls);
    EXPECT_TRUE(fs::is_empty("elsewhere")) << run;
    for (const char* name : folders) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(read_file(folder / name / "x.bin") == bytes) << run;
        // The guard and the delete lines, too, read the batch file's own folder; they leave
        // the join script for POSIX shells alone.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / name), fs::directory_iterator()),
                  2);
        EXPECT_TRUE(fs::exists(folder / name / "x.bin.sh"));
    }
}

TEST_F(JoinBatch, JoinsUnderDelayedExpansion) {
    // clang-format off
    const struct {
        const char* source_name;
        const char* pieces_path;
        const char* joined;
    } cases[] = {
        {"Wow! Great!.mp3", "p",      "Wow__Great_.mp3"},
        {"a^b!c%d!.bin",    "p!q^r!", "a^b_c%d_.bin"},
    };
    // clang-format on
    const std::string bytes = random_bytes(3000);
    // Read with "!_Great!" expanded, the first target would be this file.
    write_file("Wow.mp3", "a file of the user's");
    // cmd /c would take a "^" of the name itself, so each batch file is started by a
    // launcher of its own, one cmd with delayed expansion on for each.
    std::ofstream launcher("launch.bat", std::ios::binary);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string batch = split(
            cases[i].source_name, {split_mode::number, "", "3", "", cases[i].pieces_path}, bytes);
        std::string quoted;
        for (const char ch : batch)
            quoted += ch == '%' ? std::string("%%") : std::string(1, ch);
        const std::string inner = "inner" + std::to_string(i) + ".bat";
        write_file(inner, "@\"" + quoted + "\"\r\n");
        launcher << "@cmd /v:on /c " << inner << "\r\n";
    }
    launcher.close();
    fs::remove_all("in");
    const batch_run run = run_batch(folder.path(), "launch.bat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source_name);
        EXPECT_TRUE(fs::exists(c.joined) && read_file(c.joined) == bytes) << run;
        fs::remove(c.joined);
        fs::remove(std::string(c.joined) + ".sh");
    }
    EXPECT_EQ(read_file("Wow.mp3"), "a file of the user's");
    fs::remove("Wow.mp3");
    for (const char* launch : {"launch.bat", "inner0.bat", "inner1.bat"})
        fs::remove(launch);
    EXPECT_TRUE(fs::is_empty(folder.path())) << "pieces or batch files left";
}

TEST_F(JoinBatch, JoinsOnlyAWholeSetWhateverCertutilPrints) {
    // Each piece holds 1024 bytes; x.bin is 5 of them, y.bin 3 under the same names.
    // clang-format off
    const struct {
        const char* what;
        std::function<void()> fault;
        const char* stop;       // the line that stops the join, nullptr when it joins
        bool by_length = true;  // found by the lengths alone
    } cases[] = {
        {"whole set", [] {}, nullptr},
        {"flipped byte", [] { flip_byte("p.3", 100); },
         "Piece \"p.3\" is damaged: its SHA-256 is not the one it had when split", false},
        {"swapped pieces", [] { fs::rename("p.1", "t"); fs::rename("p.2", "p.1"); fs::rename("t", "p.2"); },
         "Piece \"p.1\" is damaged: its SHA-256 is not the one it had when split", false},
        {"mixed set from two runs", [] {},
         "Piece \"p.0\" is damaged: its SHA-256 is not the one it had when split", false},
        {"a byte short, another long", [] { fs::resize_file("p.1", 1023); fs::resize_file("p.3", 1025); },
         "Piece \"p.1\" holds 1023 bytes instead of 1024"},
        {"missing piece", [] { fs::remove("p.4"); }, "Piece \"p.4\" is missing"},
    };
    const struct {
        certutil_style style;
        const char* name;
    } styles[] = {
        {certutil_style::windows10, "Windows 10"},
        {certutil_style::windows7,  "Windows 7"},
        {certutil_style::french,    "French"},
        {certutil_style::silent,    "none"},
    };
    // clang-format on
    const std::string bytes = random_bytes(5 * 1024, 3);
    for (const auto& style : styles) {
        SCOPED_TRACE(style.name);
        const bool hashes = style.style != certutil_style::silent;
        std::vector<batch_call> calls;
        std::vector<std::map<std::string, std::string>> before;
        std::vector<std::size_t> tried;
        // Makes every case's folder afresh.
        const auto prepare = [&] {
            fs::remove_all(folder / style.name);
            calls.clear();
            before.clear();
            tried.clear();
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                // Without a hash, a set of the right lengths cannot be told from the right set.
                if (!hashes && !cases[i].by_length)
                    continue;
                const fs::path run = folder / style.name / ("case" + std::to_string(i));
                fs::create_directories(run);
                const scoped_current_folder inside(run);
                const std::string batch =
                    split("x.bin", {split_mode::size, "1", "", "", "p"}, bytes);
                if (std::string(cases[i].what) == "mixed set from two runs")
                    split("y.bin", {split_mode::size, "1", "", "", "p"}, random_bytes(3 * 1024, 4));
                cases[i].fault();
                fs::remove_all("in");
                before.push_back(contents_of(run));
                tried.push_back(i);
                calls.push_back({run, batch});
            }
        };
        prepare();
        batch_run run = run_batches(calls, {style.style});
        if (wine_could_not_start_its_interpreter(run)) {
            prepare();
            run = run_batches(calls, {style.style});
        }
        EXPECT_EQ(count_occurrences_of(run.output, "certutil gives no SHA-256 here: the pieces' "
                                                   "lengths are checked, their SHA-256 is not."),
                  hashes ? 0 : calls.size())
            << run;
        for (std::size_t k = 0; k < calls.size(); ++k) {
            const auto& c = cases[tried[k]];
            SCOPED_TRACE(c.what);
            if (c.stop == nullptr) {
                EXPECT_TRUE(read_file(calls[k].folder / "x.bin") == bytes) << run;
                std::map<std::string, std::string> left = contents_of(calls[k].folder);
                EXPECT_EQ(left.size(), 2u) << "pieces or the batch file left";
                continue;
            }
            EXPECT_EQ(
                count_occurrences_of(run.output, std::string(c.stop) + ": nothing was joined."), 1u)
                << run;
            EXPECT_TRUE(contents_of(calls[k].folder) == before[k]) << "the folder changed: " << run;
        }
    }
}

TEST_F(JoinBatch, WaitsForAKeyOnAFailureOnlyWhenStartedFromTheDesktop) {
    // clang-format off
    const struct {
        const char* what;
        bool from_desktop;
        bool fails;
    } cases[] = {
        {"a failure started from the desktop", true,  true},
        {"a failure started from a prompt",    false, true},
        {"a join started from the desktop",    true,  false},
    };
    // clang-format on
    const std::string bytes = random_bytes(3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string batch = split("w.bin", {split_mode::number, "", "3", "", "p"}, bytes);
        if (c.fails)
            fs::remove("p.1");
        const batch_run run =
            run_batch(folder.path(), batch, {certutil_style::silent, c.from_desktop});
        EXPECT_EQ(run.output.find("Press any key") != std::string::npos, c.from_desktop && c.fails)
            << run;
        EXPECT_EQ(fs::exists("w.bin"), !c.fails) << run;
        EXPECT_EQ(run.exit_code, c.fails ? 1 : 0) << run;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename() != "in")
                fs::remove(entry.path());
    }
}

TEST_F(JoinBatch, StopsWhenItCannotEnterItsOwnFolder) {
    // Each batch file is started from a folder that holds pieces of the same names and
    // lengths, where a batch file that went on would join those: one inside its own folder,
    // by a relative path, or beside it, by its full path. Wine's cmd gives "%~dp0" without
    // its "%" and expands what stands between two, and enters no folder deeper than 260
    // characters.
    // clang-format off
    const struct {
        std::string name;    // of the batch file's folder
        bool delayed;        // started by a cmd with delayed expansion on
        bool enters;         // the command interpreter can enter it
        bool inside;         // started from a folder inside its own
    } cases[] = {
        {"x!y",                                              true,  true,  true},
        {"c 100%",                                           false, false, true},
        {"a%PATH%b",                                         false, false, true},
        {std::string(150, 'd') + "/" + std::string(150, 'e'), false, false, false},
    };
    // clang-format on
    const std::string bytes = random_bytes(3000);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name.substr(0, 20));
        const fs::path own = folder / c.name;
        const fs::path caller = c.inside ? own / "caller" : folder / ("caller" + std::to_string(i));
        fs::create_directories(own);
        fs::create_directories(caller);
        for (int piece = 0; piece < 3; ++piece)
            write_file(caller / ("p." + std::to_string(piece)), random_bytes(1000, 9));
        const std::map<std::string, std::string> decoys = contents_of(caller);
        std::string batch;
        {
            const scoped_current_folder inside(own);
            batch = split("x.bin", {split_mode::number, "", "3", "", "p"}, bytes);
            fs::remove_all("in");
        }
        const std::map<std::string, std::string> before = contents_of(own);
        std::string start = c.inside ? "..\\" + batch : wine_path(own / batch);
        if (c.delayed) {
            const fs::path launcher = folder / ("delayed" + std::to_string(i) + ".bat");
            write_file(launcher, "@cmd /v:on /c " + start + "\r\n");
            start = wine_path(launcher);
        }
        const batch_run run = run_batch(caller, start);
        EXPECT_TRUE(contents_of(caller) == decoys) << run;
        if (c.enters) {
            EXPECT_TRUE(fs::exists(own / "x.bin") && read_file(own / "x.bin") == bytes) << run;
        } else {
            EXPECT_NE(run.output.find(" cannot be entered: nothing was joined."), std::string::npos)
                << run;
            EXPECT_TRUE(contents_of(own) == before) << run;
        }
    }
}

TEST_F(JoinBatch, JoinsIntoTheFolderItIsGiven) {
    const std::string bytes = random_bytes(3000);
    const auto split_into = [&](const fs::path& run) {
        fs::create_directories(run);
        const scoped_current_folder inside(run);
        split("x.bin", {split_mode::number, "", "3", "", "p"}, bytes);
        fs::remove_all("in");
    };
    split_into(folder / "disc");
    split_into(folder / "writable");
    fs::create_directories(folder / "out" / "second");
    fs::create_directories(folder / "taken");
    write_file(folder / "taken" / "x.bin", "a file of the user's");
    const std::map<std::string, std::string> disc = contents_of(folder / "disc");
    const read_only_view readonly(folder / "disc", folder / "ro");
    const batch_run run = run_batches({
        {folder / "ro", "x.bin.bat"},
        {folder / "ro", "x.bin.bat", folder / "taken"},
        {folder / "ro", "x.bin.bat", folder / "out"},
        {folder / "writable", "x.bin.bat", folder / "out" / "second"},
    });
    // Without a folder to join into, a read-only one says how to name one.
    EXPECT_EQ(count_occurrences_of(run.output, "is read-only: nothing was joined. Name a folder "
                                               "to join into: \"x.bin.bat\" FOLDER"),
              1u)
        << run;
    // A folder whose joined file exists already is left as it was.
    EXPECT_EQ(
        count_occurrences_of(run.output, "taken\\x.bin\" exists already: nothing was joined."), 1u)
        << run;
    EXPECT_EQ(read_file(folder / "taken" / "x.bin"), "a file of the user's");
    EXPECT_TRUE(contents_of(folder / "taken").size() == 1);
    // The pieces that cannot be deleted stay; the join stands.
    EXPECT_TRUE(contents_of(folder / "out") ==
                (std::map<std::string, std::string>{{"x.bin", bytes}, {"second/x.bin", bytes}}))
        << run;
    EXPECT_TRUE(contents_of(folder / "ro") == disc);
    // From a folder that can be written, the delete lines delete after the join.
    EXPECT_TRUE(contents_of(folder / "writable").size() == 1 &&
                fs::exists(folder / "writable" / "x.bin.sh"))
        << run;
}

} // namespace
