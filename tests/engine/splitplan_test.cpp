// makeplan: the refusals in their order, the plan values, and the names it refuses.
#include "engine/splitplan.h"

#include "engine/shellscript.h"

#include "support/files.h"
#include "support/tempfoldertest.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* cannotsplit = "\r\nSPLITTING CAN NOT BE DONE.";
using In = SplitInput;

SplitSettings sizemode(std::string size, std::string source = "in/source.bin",
                       std::string pieces = "part") {
    return {SplitMode::size, std::move(size), "", std::move(source), std::move(pieces)};
}

SplitSettings numbermode(std::string number, std::string source = "in/source.bin",
                         std::string pieces = "part") {
    return {SplitMode::number, "", std::move(number), std::move(source), std::move(pieces)};
}

class MakePlan : public TempFolderTest {
protected:
    // Makes in/source.bin (or the given file) a sparse file of the given length.
    void makesource(std::uintmax_t length, const fs::path& path = "in/source.bin") {
        fs::create_directories(path.parent_path());
        writefile(path, "");
        fs::resize_file(path, length);
    }

    SplitState state;
};

TEST_F(MakePlan, RefusesInTheFixedOrder) {
    const struct {
        SplitSettings settings;
        std::intmax_t sourcelength; // -1: no source file
        int number;
        std::string message;
        std::vector<In> marked;
        std::optional<In> focus;
    } cases[] = {
        {sizemode("", ""), -1, 1, "Enter size of one split file.", {In::size}, In::size},
        {sizemode("1.5"),
         5000,
         2,
         "Only integer values allowed for split size.",
         {In::size},
         In::size},
        {sizemode("1,5"),
         5000,
         2,
         "Only integer values allowed for split size.",
         {In::size},
         In::size},
        {sizemode("1e3"),
         5000,
         2,
         "Only integer values allowed for split size.",
         {In::size},
         In::size},
        {sizemode(" 0 "), 5000, 3, "Split size can not be zero.", {In::size}, In::size},
        {sizemode("-0"), 5000, 3, "Split size can not be zero.", {In::size}, In::size},
        {numbermode("", ""), -1, 4, "Enter number to split file into.", {In::number}, In::number},
        {numbermode("1.5"),
         5000,
         5,
         "Only integer values allowed for number of split files.",
         {In::number},
         In::number},
        {numbermode("x"),
         5000,
         5,
         "Only integer values allowed for number of split files.",
         {In::number},
         In::number},
        {numbermode("0"),
         5000,
         6,
         "File can not be split into zero or one part.",
         {In::number},
         In::number},
        {numbermode("+1"),
         5000,
         6,
         "File can not be split into zero or one part.",
         {In::number},
         In::number},
        {sizemode("1400", "", ""),
         -1,
         7,
         "Enter the name of the file to split.",
         {In::source},
         In::source},
        {numbermode("2", " ", ""),
         -1,
         8,
         "Enter the name of the file to save the split file.",
         {In::pieces},
         In::pieces},
        {sizemode("1400"),
         1400 * 1024,
         9,
         "Size of source file is 1,400.000 KBytes\r\nSize of one part specified for splitting "
         "is 1400 KBytes" +
             std::string(cannotsplit),
         {In::size, In::source},
         In::size},
        {sizemode(" 2000"),
         1500000,
         9,
         "Size of source file is 1,464.000 KBytes\r\nSize of one part specified for splitting "
         "is  2000 KBytes" +
             std::string(cannotsplit),
         {In::size, In::source},
         In::size},
        {sizemode("1400"),
         0,
         9,
         "Size of source file is 0.000 KBytes\r\nSize of one part specified for splitting is "
         "1400 KBytes" +
             std::string(cannotsplit),
         {In::size, In::source},
         In::size},
        {numbermode("201"),
         1000000,
         10,
         "A file can not be splitted into more than 200 parts." + std::string(cannotsplit),
         {In::number},
         In::number},
        {sizemode("1"),
         200 * 1024 + 1,
         10,
         "A file can not be splitted into more than 200 parts." + std::string(cannotsplit),
         {In::number},
         In::number},
        {numbermode("2"),
         150,
         11,
         "A file can not be split in parts less than 100 bytes." + std::string(cannotsplit),
         {},
         std::nullopt},
        {numbermode("2"),
         0,
         11,
         "A file can not be split in parts less than 100 bytes." + std::string(cannotsplit),
         {},
         std::nullopt},
        {sizemode("-5"),
         5000,
         11,
         "A file can not be split in parts less than 100 bytes." + std::string(cannotsplit),
         {},
         std::nullopt},
        {numbermode("-5"),
         5000,
         11,
         "A file can not be split in parts less than 100 bytes." + std::string(cannotsplit),
         {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("refusal " + std::to_string(c.number) + " size '" + c.settings.sizetext +
                     "' number '" + c.settings.numbertext + "'");
        fs::remove_all("in");
        if (c.sourcelength >= 0)
            makesource(static_cast<std::uintmax_t>(c.sourcelength));
        const PlanOutcome outcome = makeplan(c.settings, state);
        const auto* refusal = std::get_if<Refusal>(&outcome);
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->number, c.number);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->marked, c.marked);
        EXPECT_EQ(refusal->focus, c.focus);
        // The length is carried exactly when it was obtained (refusals 9 onwards).
        EXPECT_EQ(refusal->filesize.has_value(), c.number >= 9);
        if (refusal->filesize) {
            EXPECT_EQ(*refusal->filesize, static_cast<double>(c.sourcelength));
        }
        EXPECT_EQ(state.partcount, 0) << "a refusal stores no plan";
    }
}

TEST_F(MakePlan, LooksOnlyAtTheActiveModesText) {
    makesource(5000);
    SplitSettings settings = sizemode("1");
    settings.numbertext = "not a number";
    EXPECT_TRUE(std::holds_alternative<SplitPlan>(makeplan(settings, state)));
    settings = numbermode("2");
    settings.sizetext = "";
    EXPECT_TRUE(std::holds_alternative<SplitPlan>(makeplan(settings, state)));
}

TEST_F(MakePlan, ComputesAndStoresThePlan) {
    const struct {
        SplitSettings settings;
        std::uintmax_t length;
        double partsize, partcount, lastsize;
    } cases[] = {
        {sizemode("1400"), 3000000, 1433600, 3, 132800},
        {sizemode("1400"), 2 * 1433600, 1433600, 2, 1433600},
        {sizemode("1400"), 2 * 1433600 + 1, 1433600, 3, 1},
        {sizemode(" +1400 "), 3000000, 1433600, 3, 132800},
        {sizemode("1"), 200 * 1024, 1024, 200, 1024},
        {numbermode("3"), 1000, 1000 / 3.0, 3, 1000 / 3.0},
        {numbermode("200"), 20000, 100, 200, 100},
        {numbermode("2"), 200, 100, 2, 100},
        // Above 4 GiB the arithmetic stays exact (a sparse source takes no room).
        {sizemode("30000"), 5ull << 30, 30720000, 175, 23429120},
        {numbermode("2"), 5ull << 30, 2684354560.0, 2, 2684354560.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        makesource(c.length);
        state = {};
        const PlanOutcome outcome = makeplan(c.settings, state);
        const auto* plan = std::get_if<SplitPlan>(&outcome);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->filesize, static_cast<double>(c.length));
        EXPECT_EQ(plan->partsize, c.partsize);
        EXPECT_EQ(plan->partcount, c.partcount);
        EXPECT_EQ(plan->lastsize, c.lastsize);
        EXPECT_EQ(state.filesize, plan->filesize);
        EXPECT_EQ(state.partsize, plan->partsize);
        EXPECT_EQ(state.partcount, plan->partcount);
    }
}

TEST_F(MakePlan, FailsWhenTheSourceIsNoRegularFile) {
    fs::create_directories("in/folder");
#ifdef _WIN32
    const char* const sources[] = {"in/missing.bin", "in/folder", "NUL"};
#else
    ASSERT_EQ(::mkfifo("in/fifo", 0600), 0);
    const char* const sources[] = {"in/missing.bin", "in/folder", "in/fifo", "/dev/null"};
#endif
    // The 200-piece limit comes after the length, so a missing source fails first.
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const PlanOutcome outcome = makeplan(numbermode("500", source), state);
        const auto* failure = std::get_if<PlanFailure>(&outcome);
        ASSERT_NE(failure, nullptr);
        EXPECT_NE(failure->reason.find(source), std::string::npos);
    }
}

// Gives the refusal of a plan, or nullptr when it is no refusal.
const Refusal* refusalof(const PlanOutcome& outcome) {
    return std::get_if<Refusal>(&outcome);
}

TEST_F(MakePlan, RefusesPiecesThatWouldOverwriteTheSource) {
    writefile("part.1", randombytes(5000));
    const PlanOutcome direct = makeplan(numbermode("3", "part.1", "part"), state);
    ASSERT_NE(refusalof(direct), nullptr);
    EXPECT_EQ(refusalof(direct)->number, 12);
    EXPECT_EQ(refusalof(direct)->message,
              "The pieces would overwrite the file to split." + std::string(cannotsplit));
    EXPECT_EQ(refusalof(direct)->marked, std::vector<In>{In::pieces});
    EXPECT_EQ(refusalof(direct)->focus, In::pieces);
    EXPECT_EQ(refusalof(direct)->filesize, 5000);

    // The same file under another name, through a link or a hard link.
    makesource(5000);
#ifdef _WIN32
    fs::create_hard_link("in/source.bin", "link.0");
#else
    fs::create_symlink("in/source.bin", "link.0");
#endif
    fs::create_hard_link("in/source.bin", "hard.2");
    fs::create_hard_link("in/source.bin", "source.bin.bat");
    for (const char* pieces : {"link", "C:\\x\\hard"}) {
        const PlanOutcome linked = makeplan(numbermode("3", "in/source.bin", pieces), state);
        ASSERT_NE(refusalof(linked), nullptr) << pieces;
        EXPECT_EQ(refusalof(linked)->number, 12);
    }
    fs::remove("link.0");
    fs::remove("hard.2");
    const PlanOutcome batch = makeplan(numbermode("3"), state);
    ASSERT_NE(refusalof(batch), nullptr);
    EXPECT_EQ(refusalof(batch)->message,
              "The join batch file would overwrite the file to split." + std::string(cannotsplit));
    fs::remove("source.bin.bat");
    // The join script's name too, as a link to the source.
#ifdef _WIN32
    fs::create_hard_link("in/source.bin", "source.bin.sh");
#else
    fs::create_symlink("in/source.bin", "source.bin.sh");
#endif
    const PlanOutcome script = makeplan(numbermode("3"), state);
    ASSERT_NE(refusalof(script), nullptr);
    EXPECT_EQ(refusalof(script)->number, 12);
    EXPECT_EQ(refusalof(script)->message,
              "The join script would overwrite the file to split." + std::string(cannotsplit));
    fs::remove("source.bin.sh");
    EXPECT_TRUE(std::holds_alternative<SplitPlan>(makeplan(numbermode("3"), state)));
}

TEST_F(MakePlan, FindsTheSourceUnderAPieceNameWhetherTheFolderListingMatchesItOrNot) {
    makesource(5000);
    // A name the listing matches in another case of its letters, and one it cannot match by
    // its bytes (a short name's "~"), each a hard link to the source beside a file of another
    // name.
    writefile("other.0", "x");
    for (const std::string pieces : {"Mixed", "p~1"}) {
        SCOPED_TRACE(pieces);
        const fs::path link = pieces + ".1";
        fs::create_hard_link("in/source.bin", link);
        const PlanOutcome outcome = makeplan(numbermode("3", "in/source.bin", pieces), state);
        ASSERT_NE(refusalof(outcome), nullptr);
        EXPECT_EQ(refusalof(outcome)->message,
                  "The pieces would overwrite the file to split." + std::string(cannotsplit));
        fs::remove(link);
        EXPECT_TRUE(std::holds_alternative<SplitPlan>(
            makeplan(numbermode("3", "in/source.bin", pieces), state)));
    }
#ifndef _WIN32
    // A link of the join script's name that leads nowhere is no join script of ours.
    fs::create_symlink("in/nowhere", "source.bin.sh");
    const PlanOutcome dangling = makeplan(numbermode("3"), state);
    ASSERT_NE(refusalof(dangling), nullptr);
    EXPECT_EQ(refusalof(dangling)->message,
              "The join script would overwrite source.bin.sh, which is not a join script." +
                  std::string(cannotsplit));
#endif
}

TEST_F(MakePlan, RefusesToReplaceAShellScriptThatIsNoJoinScriptOfOurs) {
    makesource(5000, "in/deploy");
    const std::string ours = "#!/bin/sh\n" + std::string(join_script_mark) + "\nexit 0\n";
    // clang-format off
    const struct {
        const char* name;
        std::string text; // of deploy.sh; empty: a folder of that name
        bool refused;
    } cases[] = {
        {"the user's own script", "#!/bin/sh\nscp deploy host:\n", true},
        {"the mark on another line", "#!/bin/sh\n\n" + std::string(join_script_mark) + "\n", true},
        {"the mark with more after it", "#!/bin/sh\n" + std::string(join_script_mark) + " x\n", true},
        {"an empty file", "", true},
        {"a join script of ours", ours, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writefile("deploy.sh", c.text);
        const PlanOutcome outcome = makeplan(numbermode("3", "in/deploy", "part"), state);
        if (!c.refused) {
            EXPECT_TRUE(std::holds_alternative<SplitPlan>(outcome));
            continue;
        }
        ASSERT_NE(refusalof(outcome), nullptr);
        EXPECT_EQ(refusalof(outcome)->number, 12);
        EXPECT_EQ(refusalof(outcome)->message,
                  "The join script would overwrite deploy.sh, which is not a join script." +
                      std::string(cannotsplit));
        EXPECT_EQ(refusalof(outcome)->marked, std::vector<In>{In::pieces});
    }
    fs::remove("deploy.sh");
    fs::create_directory("deploy.sh");
    const PlanOutcome folder = makeplan(numbermode("3", "in/deploy", "part"), state);
    ASSERT_NE(refusalof(folder), nullptr);
    EXPECT_EQ(refusalof(folder)->number, 12);
}

TEST_F(MakePlan, RefusesAJoinTargetNamedLikeAPiece) {
    makesource(5000, "in/PART.1");
    const PlanOutcome outcome = makeplan(numbermode("3", "in/PART.1", "part"), state);
    ASSERT_NE(refusalof(outcome), nullptr);
    EXPECT_EQ(refusalof(outcome)->number, 12);
    EXPECT_EQ(refusalof(outcome)->message,
              "The joined file would overwrite one of the pieces." + std::string(cannotsplit));
    EXPECT_EQ(refusalof(outcome)->focus, In::pieces);
    // part.3 is no piece of a 3-piece plan.
    makesource(5000, "in/PART.3");
    EXPECT_TRUE(
        std::holds_alternative<SplitPlan>(makeplan(numbermode("3", "in/PART.3", "part"), state)));
}

TEST_F(MakePlan, RefusesAJoinLineLongerThanTheInterpreterReads) {
    // With 200 pieces of a 34-character base, the join line holds 1296 + 200 * 34
    // characters, the temporary file's quoted name in the folder variable (27 and the
    // target's name) and " /y": 8191 with a 65-character name, one more with 66.
    const std::string pieces(34, 'p');
    makesource(20000, "in/" + std::string(65, 's'));
    makesource(20000, "in/" + std::string(66, 's'));
    const PlanOutcome fits =
        makeplan(numbermode("200", "in/" + std::string(65, 's'), pieces), state);
    EXPECT_TRUE(std::holds_alternative<SplitPlan>(fits));
    const PlanOutcome outcome =
        makeplan(numbermode("200", "in/" + std::string(66, 's'), pieces), state);
    ASSERT_NE(refusalof(outcome), nullptr);
    EXPECT_EQ(refusalof(outcome)->number, 13);
    EXPECT_EQ(refusalof(outcome)->message,
              "The names are too long for the join batch file." + std::string(cannotsplit));
    EXPECT_EQ(refusalof(outcome)->marked, std::vector<In>{In::pieces});
    EXPECT_EQ(refusalof(outcome)->focus, In::pieces);
}

// Windows cannot hold these sources at all (its own refusal is to make the file).
#ifndef _WIN32
TEST_F(MakePlan, RefusesNamesThatWindowsReadsAsAnotherFileOrADevice) {
    const std::string source = "Windows would read the name of the file to split as another "
                               "file or a device." +
                               std::string(cannotsplit);
    const std::string pieces = "Windows would read the names of the pieces as another file or "
                               "a device." +
                               std::string(cannotsplit);
    // clang-format off
    const struct {
        const char* sourcename;
        const char* piecespath;
        const std::string* message; // nullptr: planned
        In marked;
    } cases[] = {
        {"part.0.",       "part",        &source, In::source},
        {"...",           "p",           &source, In::source},
        {"x..",           "p",           &source, In::source},
        {"aux.c",         "p",           &source, In::source},
        {"CON",           "p",           &source, In::source},
        {"Lpt9.tar.gz",   "p",           &source, In::source},
        {"nUl.txt",       "p",           &source, In::source},
        {"com1",          "p",           &source, In::source},
        {"x.bin",         "C:\\out\\con", &pieces, In::pieces},
        {"x.bin",         "PRN.part",    &pieces, In::pieces},
        {"x.bin",         "com9",        &pieces, In::pieces},
        {"COM0.bin",      "LPT10",       nullptr, In::pieces},
        {"console.txt",   "auxx",        nullptr, In::pieces},
        {"x.con",         "a.nul",       nullptr, In::pieces},
        {"x . y",         "p.",          nullptr, In::pieces},
        {".hidden",       "..",          nullptr, In::pieces},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sourcename) + " | " + c.piecespath);
        fs::remove_all("in");
        makesource(5000, std::string("in/") + c.sourcename);
        const PlanOutcome outcome =
            makeplan(numbermode("3", std::string("in/") + c.sourcename, c.piecespath), state);
        if (c.message == nullptr) {
            EXPECT_TRUE(std::holds_alternative<SplitPlan>(outcome));
            continue;
        }
        ASSERT_NE(refusalof(outcome), nullptr);
        EXPECT_EQ(refusalof(outcome)->number, 14);
        EXPECT_EQ(refusalof(outcome)->message, *c.message);
        EXPECT_EQ(refusalof(outcome)->marked, std::vector<In>{c.marked});
        EXPECT_EQ(refusalof(outcome)->focus, c.marked);
    }
}
#endif

TEST_F(MakePlan, RefusesNamesLongerThanTheFolderTakes) {
    // clang-format off
    const struct {
        std::size_t sourcelength; // of the source's name
        std::size_t baselength;   // of the pieces' base
        const char* count;
        const char* message;      // nullptr: planned
        std::vector<In> marked;
    } cases[] = {
        {243, 1,   "2",  nullptr, {}},
        {244, 1,   "2",  "The name of the file to split is too long for its join batch file.", {In::source, In::pieces}},
        {5,   253, "10", nullptr, {}},
        {5,   253, "11", "The names of the pieces would be too long.", {In::pieces}},
        {5,   254, "2",  "The names of the pieces would be too long.", {In::pieces}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourcelength) + " " + std::to_string(c.baselength) + " " +
                     c.count);
        fs::remove_all("in");
        const std::string source = "in/" + std::string(c.sourcelength, 's');
        makesource(5000, source);
        const PlanOutcome outcome =
            makeplan(numbermode(c.count, source, std::string(c.baselength, 'p')), state);
        if (c.message == nullptr) {
            EXPECT_TRUE(std::holds_alternative<SplitPlan>(outcome));
            continue;
        }
        ASSERT_NE(refusalof(outcome), nullptr);
        EXPECT_EQ(refusalof(outcome)->number, 15);
        EXPECT_EQ(refusalof(outcome)->message, c.message + std::string(cannotsplit));
        EXPECT_EQ(refusalof(outcome)->marked, c.marked);
        EXPECT_EQ(refusalof(outcome)->focus, c.marked.front());
    }
}

} // namespace
