#include "engine/splitrun.h"

#include "engine/splitplan.h"
#include "support/files.h"
#include "support/tempfoldertest.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Takes a batch file's text; gives its join line, the one that starts with "copy /b", with
// its line end, or nothing when it has none.
std::string join_line_of(const std::string& text) {
    const std::size_t start = text.find("\r\ncopy /b ");
    if (start == std::string::npos)
        return {};
    return text.substr(start + 2, text.find("\r\n", start + 2) - start);
}

// Takes the paths, a plan's numbers, the state and the reports; runs splitfile on that plan
// in the current folder.
void split(const std::string& source, const std::string& pieces, double partsize, double count,
           double filesize, split_state& state, const split_reports& reports) {
    splitfile(source, pieces, plan_of(source, pieces, partsize, count, filesize), ".", state,
              reports);
}

class SplitFile : public TempFolderTest {
protected:
    split_state state;
    std::vector<std::string> events;

    // Reports that record every call; a pump records how many pieces the run has written so
    // far into its scratch folder (none is under its own name before the run ends).
    split_reports recorder() {
        return {[this](int k, int n) {
                    events.push_back("piece " + std::to_string(k) + "/" + std::to_string(n));
                },
                [this](int k, int n) {
                    events.push_back("bar " + std::to_string(k) + "/" + std::to_string(n));
                },
                [this] {
                    const fs::path scratch = scratch_path();
                    int pieces = 0;
                    while (!scratch.empty() &&
                           fs::is_regular_file(scratch / std::to_string(pieces)))
                        ++pieces;
                    events.push_back("pump " + std::to_string(pieces));
                }};
    }

    // Gives the scratch folder of the run in progress, or an empty path when there is none.
    static fs::path scratch_path() {
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename().string().starts_with("vodadu-"))
                return entry.path();
        return {};
    }

    // Gives the names in the current folder, sorted.
    static std::set<std::string> file_names() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator("."))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Makes in/<name> with the given bytes, plans with the settings and runs the split.
    split_plan plan_and_split(split_settings settings, const std::string& bytes) {
        fs::create_directories("in");
        write_file("in/" + settings.source_path, bytes);
        settings.source_path = "in/" + settings.source_path;
        const plan_outcome outcome = makeplan(settings, state);
        const auto* plan = std::get_if<split_plan>(&outcome);
        if (plan == nullptr)
            throw std::runtime_error("no plan for " + settings.source_path);
        splitfile(settings.source_path, settings.pieces_path, *plan, ".", state, {});
        return *plan;
    }
};

std::vector<std::uintmax_t> piece_sizes(const std::string& base, int count) {
    std::vector<std::uintmax_t> sizes;
    for (int i = 0; i < count; ++i)
        sizes.push_back(fs::file_size(base + "." + std::to_string(i)));
    return sizes;
}

TEST_F(SplitFile, PiecesJoinedInOrderGiveTheSource) {
    const struct {
        split_mode mode;
        const char* text;
        std::size_t length;
        std::vector<std::uintmax_t> sizes;
    } cases[] = {
        {split_mode::size, "63", 200000, {64512, 64512, 64512, 6464}},
        {split_mode::size, "1400", 3000000, {1433600, 1433600, 132800}},
        {split_mode::size, "1400", 2867200, {1433600, 1433600}},
        {split_mode::number, "2", 201, {100, 101}},
        {split_mode::number, "2", 203, {102, 101}},
        {split_mode::number, "4", 402, {100, 101, 101, 100}},
        {split_mode::number, "3", 1000, {333, 334, 333}},
        {split_mode::number, "7", 1000003, {}},
        {split_mode::number, "200", 130000, std::vector<std::uintmax_t>(200, 650)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " of " + std::to_string(c.length));
        const std::string bytes = random_bytes(c.length, static_cast<unsigned>(c.length));
        split_settings settings{c.mode, "", "", "source.bin", "C:\\out\\piece"};
        (c.mode == split_mode::size ? settings.size_text : settings.number_text) = c.text;
        const split_plan plan = plan_and_split(settings, bytes);
        const int count = static_cast<int>(plan.partcount);
        EXPECT_EQ(join_pieces(".", "piece", count), bytes);
        EXPECT_FALSE(fs::exists("piece." + std::to_string(count)));
        if (!c.sizes.empty()) {
            EXPECT_EQ(piece_sizes("piece", count), c.sizes);
        }
        EXPECT_EQ(state.partindex, count - 1);
        EXPECT_EQ(state.piecename, "piece");
        EXPECT_EQ(state.basename, "source.bin");
        EXPECT_EQ(state.folder, fs::current_path());
        // The plan's lengths of the join files, which the space check counts, are the run's.
        for (const split_output& text : {plan.outputs.at(static_cast<std::size_t>(count)),
                                         plan.outputs.at(static_cast<std::size_t>(count) + 1)})
            EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(text.name)), text.length())
                << text.name;
        for (int i = 0; i < count; ++i)
            fs::remove("piece." + std::to_string(i));
    }
}

TEST_F(SplitFile, WritesAnEmptyLastPieceWhenTheRoundedRangesReachTheEnd) {
    const std::string bytes = random_bytes(201);
    write_file("source.bin", bytes);
    split("source.bin", "p", 100.6, 3, 201, state, {});
    EXPECT_EQ(piece_sizes("p", 3), (std::vector<std::uintmax_t>{101, 100, 0}));
    EXPECT_EQ(join_pieces(".", "p", 3), bytes);
}

TEST_F(SplitFile, ReportsEachPieceBeforeWritingItAndPumpsAfter) {
    write_file("source.bin", random_bytes(402));
    split("source.bin", "p", 100.5, 4, 402, state, recorder());
    // getfilename pumps once per character: once for "p", ten times for "source.bin" after
    // the last piece. A slow disk, or the last piece's SHA-256 still being computed, may add
    // pumps after the last piece: with the text files written beside the pieces while they
    // are flushed, and with the scratch folder emptied while the folder's names are.
    const std::vector<std::string> expected = {"pump 0",    "piece 1/4", "bar 1/4",   "pump 1",
                                               "piece 2/4", "bar 2/4",   "pump 2",    "piece 3/4",
                                               "bar 3/4",   "pump 3",    "piece 4/4", "bar 4/4"};
    ASSERT_GE(events.size(), expected.size() + 10);
    EXPECT_EQ(std::vector(events.begin(), events.begin() + expected.size()), expected);
    EXPECT_GE(std::count(events.begin() + expected.size(), events.end(), "pump 4"), 10);
    for (auto event = events.begin() + expected.size(); event != events.end(); ++event)
        EXPECT_TRUE(*event == "pump 4" || *event == "pump 5" || *event == "pump 6" ||
                    *event == "pump 0")
            << *event;
}

TEST_F(SplitFile, WritesTheJoinLineAndAppendbatchItsDeleteLines) {
    fs::create_directories("D/Data");
    write_file("D/Data/my file.zip", random_bytes(3000000));
    split("D/Data/my file.zip", "C:\\Work\\part", 1433600, 3, 3000000, state, {});
    const std::string join_only = read_file("my_file.zip.bat");
    EXPECT_EQ(join_line_of(join_only), "copy /b part.0 + part.1 + part.2 "
                                       "\"%vodadu_into%my_file.zip.vodadu-join\" /y\r\n");
    // Each piece is checked by its length, the last one by its own.
    EXPECT_NE(join_only.find("\r\n@if not \"%vodadu_length%\"==\"132800\" (echo Piece \"part.2\""),
              std::string::npos)
        << join_only;
    appendbatch(state);
    EXPECT_EQ(read_file("my_file.zip.bat"),
              join_only +
                  "@for %%F in (\"%vodadu_into%my_file.zip\") do @set \"vodadu_length=%%~zF\"\r\n"
                  "@if not \"%vodadu_length%\"==\"3000000\" goto :stop\r\n"
                  "del part.0\r\n"
                  "del part.1\r\n"
                  "del part.2\r\n"
                  "DEL \"my_file.zip.bat\"\r\n");
}

TEST_F(SplitFile, NamesFilesSoThatTheInterpreterTakesThemLiterally) {
    const struct {
        const char* pieces_path;
        const char* source_name;
        const char* batch;
        const char* content;
    } cases[] = {
        {"C:\\Out\\my part", "big file.iso", "big_file.iso.bat",
         "copy /b my_part.0 + my_part.1 \"%vodadu_into%big_file.iso.vodadu-join\" /y\r\n"},
        {"C:\\Out\\", "a.bin", "a.bin.bat",
         "copy /b .0 + .1 \"%vodadu_into%a.bin.vodadu-join\" /y\r\n"},
        {"x y%", "R&D 100%.zip", "R&D_100%.zip.bat",
         "copy /b \"x_y%%.0\" + \"x_y%%.1\" \"%vodadu_into%R&D_100%%.zip.vodadu-join\" /y\r\n"},
        {"d\xC3\xA9j\xC3\xA0", "\"<a|b>\"?*:\r\n.bin", "__a_b_______.bin.bat",
         "copy /b d_j_.0 + d_j_.1 \"%vodadu_into%__a_b_______.bin.vodadu-join\" /y\r\n"},
    };
    fs::create_directories("in");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source_name);
        const std::string source = std::string("in/") + c.source_name;
        write_file(source, random_bytes(300));
        split(source, c.pieces_path, 150, 2, 300, state, {});
        EXPECT_EQ(join_line_of(read_file(c.batch)), c.content);
    }
    const std::string join_only = read_file("__a_b_______.bin.bat");
    appendbatch(state);
    EXPECT_EQ(read_file("__a_b_______.bin.bat"),
              join_only +
                  "@for %%F in (\"%vodadu_into%__a_b_______.bin\") do @set "
                  "\"vodadu_length=%%~zF\"\r\n@if not \"%vodadu_length%\"==\"300\" goto :stop\r\n"
                  "del d_j_.0\r\ndel d_j_.1\r\nDEL \"__a_b_______.bin.bat\"\r\n");
}

TEST_F(SplitFile, KeepsTheFolderOfItsStartWhenTheCurrentFolderMoves) {
    write_file("source.bin", random_bytes(1000));
    temp_folder elsewhere;
    split_reports reports;
    reports.pump = [&elsewhere] { fs::current_path(elsewhere.path()); };
    split((folder / "source.bin").string(), "p", 500, 2, 1000, state, reports);
    EXPECT_EQ(join_pieces(folder.path(), "p", 2), read_file(folder / "source.bin"));
    EXPECT_TRUE(fs::exists(folder / "source.bin.bat"));
    appendbatch(state);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_NE(read_file(folder / "source.bin.bat").find("del p.1"), std::string::npos);
}

TEST_F(SplitFile, ASecondRunReplacesItsPiecesAndLeavesHigherOnes) {
    write_file("source.bin", random_bytes(4000, 1));
    split("source.bin", "p", 1000, 4, 4000, state, {});
    const std::string old_last = read_file("p.3");
    const std::string smaller = random_bytes(1500, 2);
    write_file("source.bin", smaller);
    split("source.bin", "p", 750, 2, 1500, state, {});
    EXPECT_EQ(join_pieces(".", "p", 2), smaller);
    EXPECT_EQ(read_file("p.3"), old_last);
    EXPECT_EQ(join_line_of(read_file("source.bin.bat")),
              "copy /b p.0 + p.1 \"%vodadu_into%source.bin.vodadu-join\" /y\r\n");
}

// An earlier run cut a.bin into p.0 ... p.2 with a.bin.bat; a later run that fails must
// leave those as they were, so that a.bin.bat still joins exactly a.bin.
class SplitAfterEarlierRun : public SplitFile {
protected:
    const std::string a_bytes = random_bytes(3000, 1);
    const std::string b_bytes = random_bytes(3000, 2);
    std::string a_batch, a_script;

    void SetUp() override {
        write_file("a.bin", a_bytes);
        split("a.bin", "p", 1000, 3, 3000, state, {});
        appendbatch(state);
        a_batch = read_file("a.bin.bat");
        a_script = read_file("a.bin.sh");
        write_file("b.bin", b_bytes);
        // Long unchanged, as most sources are: a rewrite cannot keep its time.
        fs::last_write_time("b.bin", fs::last_write_time("b.bin") - std::chrono::hours(1));
    }

    // Takes the failure of the later run; checks that it names the file and that the
    // earlier run's files (its join script a.bin.sh always among them) are as they were,
    // with nothing else written.
    void expect_earlier_run_kept(const std::function<void()>& later_run, const fs::path& named,
                                 const std::set<std::string>& files) {
        try {
            later_run();
            ADD_FAILURE() << "the run did not fail";
        } catch (const severe_failure& failure) {
            EXPECT_EQ(failure.file(), named.empty() ? folder.path() : folder / named.string())
                << failure.what();
        }
        EXPECT_TRUE(join_pieces(".", "p", 3) == a_bytes);
        EXPECT_EQ(read_file("a.bin.bat"), a_batch);
        EXPECT_EQ(read_file("a.bin.sh"), a_script);
        std::set<std::string> kept = files;
        kept.insert("a.bin.sh");
        EXPECT_EQ(file_names(), kept);
    }
};

TEST_F(SplitAfterEarlierRun, StopsAtASevereFailureAndPlacesNothing) {
    split_reports reports = recorder();
    reports.pump = [this, pump = reports.pump] {
        pump();
        if (events.back() == "pump 2")
            fs::resize_file("b.bin", 2500);
    };
    expect_earlier_run_kept([&] { split("b.bin", "p", 1000, 3, 3000, state, reports); }, "b.bin",
                            {"a.bin", "a.bin.bat", "b.bin", "p.0", "p.1", "p.2"});
    EXPECT_EQ(state.partindex, 2);
    // Pieces of 1000 bytes are written (and hashed) from the source read whole at the start,
    // so the source found shorter fails the run after its last piece, when it is checked
    // before anything is placed; the steps between may pump as often as they take frames,
    // and after the batch file and S.sh (the scratch folder's entries 3 and 4) too.
    const std::vector<std::string> pieces_reported{"pump 0", "piece 1/3", "bar 1/3",
                                                   "pump 1", "piece 2/3", "bar 2/3",
                                                   "pump 2", "piece 3/3", "bar 3/3"};
    ASSERT_GE(events.size(), pieces_reported.size());
    EXPECT_TRUE(std::equal(pieces_reported.begin(), pieces_reported.end(), events.begin()));
    for (std::size_t i = pieces_reported.size(); i < events.size(); ++i)
        EXPECT_TRUE(events[i] == "pump 3" || events[i] == "pump 4" || events[i] == "pump 5")
            << events[i];
    EXPECT_TRUE(state.batch_text.empty());
}

TEST_F(SplitAfterEarlierRun, ASourceThatChangesDuringTheRunIsSevere) {
    // clang-format off
    const struct {
        const char* change;
        std::function<void()> make;
        std::set<std::string> files;
    } cases[] = {
        {"replaced by a rename",  [] { write_file("new", random_bytes(3000, 3)); fs::rename("new", "b.bin"); }, {}},
        {"rewritten in place",    [] { write_file("b.bin", random_bytes(3000, 3)); },                       {}},
        {"grown",                 [] { std::ofstream("b.bin", std::ios::app) << 'x'; },                   {}},
        {"removed",               [] { fs::remove("b.bin"); },                                            {"a.bin", "a.bin.bat", "p.0", "p.1", "p.2"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        write_file("b.bin", b_bytes);
        fs::last_write_time("b.bin", fs::last_write_time("b.bin") - std::chrono::hours(1));
        split_reports reports;
        int pumps = 0;
        // getfilename pumps once for "p"; the second pump comes after piece 0.
        reports.pump = [&] {
            if (++pumps == 2)
                c.make();
        };
        const std::set<std::string> files =
            c.files.empty()
                ? std::set<std::string>{"a.bin", "a.bin.bat", "b.bin", "p.0", "p.1", "p.2"}
                : c.files;
        expect_earlier_run_kept([&] { split("b.bin", "p", 1000, 3, 3000, state, reports); },
                                "b.bin", files);
    }
}

TEST_F(SplitAfterEarlierRun, ASourceChangedSinceItsLengthWasTakenIsSevere) {
    expect_earlier_run_kept([&] { split("b.bin", "p", 1000, 3, 2999, state, {}); }, "b.bin",
                            {"a.bin", "a.bin.bat", "b.bin", "p.0", "p.1", "p.2"});
}

TEST_F(SplitAfterEarlierRun, ASecondRunInTheSameFolderAtTheSameTimeIsRefused) {
    // Another run holds the folder, as a second instance of the program would.
    const int other = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    expect_earlier_run_kept([&] { split("b.bin", "p", 1000, 3, 3000, state, {}); }, "",
                            {"a.bin", "a.bin.bat", "b.bin", "p.0", "p.1", "p.2"});
    ::close(other);
    split("b.bin", "p", 1000, 3, 3000, state, {});
    EXPECT_TRUE(join_pieces(".", "p", 3) == b_bytes);
}

TEST_F(SplitFile, LeavesAnEndedRunsOldFilesAloneWhenItsRecordCannotBeRead) {
    // A record cut short (the disk lost it) beside an old file moved aside: where that file
    // belongs is unknown, so the run stops before writing and the scratch folder stays.
    write_file("source.bin", random_bytes(3000));
    fs::create_directory("vodadu-abc123.tmp");
    write_file("vodadu-abc123.tmp/record", "vodadu scratch record\nP\np.0\n");
    write_file("vodadu-abc123.tmp/o0", "old piece");
    try {
        split("source.bin", "p", 1000, 3, 3000, state, {});
        ADD_FAILURE() << "the run went on";
    } catch (const severe_failure& failure) {
        EXPECT_EQ(failure.file(), folder / "vodadu-abc123.tmp");
    }
    EXPECT_EQ(read_file("vodadu-abc123.tmp/o0"), "old piece");
    EXPECT_EQ(file_names(), (std::set<std::string>{"source.bin", "vodadu-abc123.tmp"}));
    // Without the old file, what is left of the ended run goes.
    fs::remove("vodadu-abc123.tmp/o0");
    split("source.bin", "p", 1000, 3, 3000, state, {});
    EXPECT_FALSE(fs::exists("vodadu-abc123.tmp"));
}

TEST_F(SplitFile, AnEndedRunsRecordNamingFilesOutsideItsFolderMovesNone) {
    // No run writes such a record; one that came with an unpacked archive, say, must not
    // make the next run take in, and remove, the files it names.
    write_file("source.bin", random_bytes(3000));
    const fs::path above =
        folder.path().parent_path() / (folder.path().filename().string() + ".above");
    const struct {
        const char* kind;
        fs::path victim;
        std::string name;
    } cases[] = {
        {"above the folder", above, "../" + above.filename().string()},
        {"a whole path", folder / "victim", (folder / "victim").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        write_file(c.victim, "keep");
        fs::create_directory("vodadu-abc123.tmp");
        write_file("vodadu-abc123.tmp/record", "vodadu scratch record\nA\n" + c.name + "\nend\n");
        split("source.bin", "p", 1000, 3, 3000, state, {});
        EXPECT_EQ(read_file(c.victim), "keep");
        EXPECT_FALSE(fs::exists("vodadu-abc123.tmp"));
        fs::remove(c.victim);
    }
}

TEST_F(SplitFile, APieceNameThatIsNoPlainFileFailsBeforeAnythingIsWritten) {
    write_file("source.bin", random_bytes(3000));
    write_file("elsewhere", "keep");
    // clang-format off
    const struct {
        const char* kind;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"symbolic link",          [] { fs::create_symlink("elsewhere", "p.1"); },  "is a symbolic link"},
        {"dangling symbolic link", [] { fs::create_symlink("missing", "p.1"); },    "is a symbolic link"},
        {"FIFO",                   [] { ASSERT_EQ(::mkfifo("p.1", 0600), 0); },     "is not a regular file"},
        {"folder",                 [] { fs::create_directory("p.1"); },             "is not a regular file"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        c.make();
        try {
            split("source.bin", "p", 1000, 3, 3000, state, {});
            ADD_FAILURE() << "the run did not fail";
        } catch (const severe_failure& failure) {
            EXPECT_EQ(failure.file(), folder / "p.1");
            EXPECT_EQ(failure.reason(), c.reason);
        }
        EXPECT_EQ(file_names(), (std::set<std::string>{"elsewhere", "p.1", "source.bin"}));
        EXPECT_EQ(read_file("elsewhere"), "keep");
        fs::remove("p.1");
    }
}

TEST_F(SplitFile, AppendbatchThatFailsLeavesTheOneLineBatchWhole) {
    write_file("source.bin", random_bytes(3000));
    split("source.bin", "p", 1000, 3, 3000, state, {});
    const std::string one_line = read_file("source.bin.bat");
    const std::string script = read_file("source.bin.sh");
    // A file-size limit between the one line and the whole batch file, as a full disk.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto old_xfsz = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = limit;
    small.rlim_cur = one_line.size() + 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        appendbatch(state);
        ADD_FAILURE() << "appendbatch did not fail";
    } catch (const file_failure& failure) {
        EXPECT_EQ(failure.file(), folder / "source.bin.bat");
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, old_xfsz);
    EXPECT_EQ(read_file("source.bin.bat"), one_line);
    EXPECT_EQ(read_file("source.bin.sh"), script);
    EXPECT_EQ(file_names(), (std::set<std::string>{"p.0", "p.1", "p.2", "source.bin",
                                                   "source.bin.bat", "source.bin.sh"}));
}

TEST_F(SplitFile, TreatsASourceShorterThanPlannedAsSevere) {
    write_file("source.bin", random_bytes(2500));
    EXPECT_THROW(split("source.bin", "p", 1000, 3, 3000, state, {}), severe_failure);
    EXPECT_FALSE(fs::exists("source.bin.bat"));
}

TEST_F(SplitFile, AppendbatchFailsNamingTheBatchFile) {
    state.folder = folder / "gone";
    state.basename = "x";
    state.partcount = 2;
    state.outputs = plan_of("x", "p", 1000, 2, 2000).outputs;
    try {
        appendbatch(state);
        FAIL() << "appendbatch did not fail";
    } catch (const file_failure& failure) {
        EXPECT_EQ(failure.file(), folder / "gone" / "x.bat");
    }
}

TEST_F(SplitFile, AppendbatchNeverWritesThroughALinkToTheSource) {
    const std::string bytes = random_bytes(3000);
    write_file("source.bin", bytes);
    split("source.bin", "p", 1000, 3, 3000, state, {});
    // The batch file is replaced by a link to the source before the delete question.
    fs::remove("source.bin.bat");
    fs::create_hard_link("source.bin", "source.bin.bat");
    try {
        appendbatch(state);
        FAIL() << "appendbatch wrote through a link to the source";
    } catch (const file_failure& failure) {
        EXPECT_EQ(failure.file(), folder / "source.bin.bat");
    }
    EXPECT_EQ(read_file("source.bin"), bytes);
}

TEST(GetFileName, TakesTheLastComponentAndPumpsPerCharacter) {
    const struct {
        const char* path;
        const char* base;
        int characters;
    } cases[] = {
        {"C:\\Out\\my part", "my_part", 14},
        {"C:\\Out\\", "", 7},
        {"", "", 0},
        {"/home/me/a b", "a_b", 12},
        {"x\ty", "x_y", 3},
        {"C:\\R&D 100%.zip", "R&D_100%.zip", 15},
        {"\xC3\xA9t\xC3\xA9.txt", "_t_.txt", 7},
        {"\xFF\xC3.bin", "__.bin", 6},
        {"a<b>c:d\"e|f?g*h~", "a_b_c_d_e_f_g_h~", 16},
    };
    for (const auto& c : cases) {
        split_state state;
        state.basename = "old";
        int pumps = 0;
        getfilename(c.path, state, [&pumps] { ++pumps; });
        EXPECT_EQ(state.basename, c.base) << c.path;
        EXPECT_EQ(pumps, c.characters) << c.path;
    }
}

} // namespace
