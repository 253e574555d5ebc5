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

// Starts with its own line break, so it is appended directly to a message. Being a plain pointer,
// it must be wrapped in std::string before it can be joined to a literal.
constexpr const char* cannot_split = "\r\nSPLITTING CAN NOT BE DONE.";
using In = split_input;

// Leaves the number text empty, as the other mode does not use it. The default source lies in the
// folder "in" while pieces go by the base "part", so the defaults do not collide with each other.
split_settings size_mode(std::string size, std::string source = "in/source.bin",
                         std::string pieces = "part") {
    return {split_mode::size, std::move(size), "", std::move(source), std::move(pieces)};
}

split_settings number_mode(std::string number, std::string source = "in/source.bin",
                           std::string pieces = "part") {
    return {split_mode::number, "", std::move(number), std::move(source), std::move(pieces)};
}

class MakePlan : public TempFolderTest {
protected:
    // Makes in/source.bin (or the given file) a sparse file of the given length.
    void make_source(std::uintmax_t length, const fs::path& path = "in/source.bin") {
        // resize_file needs an existing file, hence the folder and the empty file first. Growing
        // it writes no data, which lets a test ask for a source of 5 GiB.
        fs::create_directories(path.parent_path());
        write_file(path, "");
        fs::resize_file(path, length);
    }

    // GoogleTest builds a new fixture for each test, so a plan stored here lasts for one test but
    // carries over between the cases of a loop.
    split_state state;
};

// Several cases have more than one fault, and the number shows which check comes first. With size
// text, source and pieces all empty and no file on disk, the answer is 1; with a size of 1400 and
// both names empty it is 7. A source of " " is not empty, so that case goes on to 8, before the
// missing file is noticed.
TEST_F(MakePlan, RefusesInTheFixedOrder) {
    const struct {
        split_settings settings;
        // The cases with -1 expect refusals 1, 4, 7 and 8, which shows that these are decided
        // without the file's length.
        std::intmax_t source_length; // -1: no source file
        int number;
        // Compared whole. In refusal 9 the size text is repeated as typed, so " 2000" leaves two
        // blanks after "is", and the source's length is cut to whole KBytes: 1500000 / 1024 is
        // 1464.84, shown as 1,464.000.
        std::string message;
        // The order of the entries counts in the comparison. Refusal 10 marks the number even in
        // size mode: 200 * 1024 + 1 bytes at 1 KB a piece would need 201 pieces.
        std::vector<In> marked;
        // Empty for refusal 11, which marks no input. Negative values get that far because they
        // are neither zero or one nor too many: -5 pieces of 5000 bytes come to -1000 bytes a
        // piece, below 100.
        std::optional<In> focus;
    } cases[] = {
        {size_mode("", ""), -1, 1, "Enter size of one split file.", {In::size}, In::size},
        {size_mode("1.5"),
         5000,
         2,
         "Only integer values allowed for split size.",
         {In::size},
         In::size},
        {size_mode("1,5"),
         5000,
         2,
         "Only integer values allowed for split size.",
         {In::size},
         In::size},
        {size_mode("1e3"),
         5000,
         2,
         "Only integer values allowed for split size.",
         {In::size},
         In::size},
        {size_mode(" 0 "), 5000, 3, "Split size can not be zero.", {In::size}, In::size},
        {size_mode("-0"), 5000, 3, "Split size can not be zero.", {In::size}, In::size},
        {number_mode("", ""), -1, 4, "Enter number to split file into.", {In::number}, In::number},
        {number_mode("1.5"),
         5000,
         5,
         "Only integer values allowed for number of split files.",
         {In::number},
         In::number},
        {number_mode("x"),
         5000,
         5,
         "Only integer values allowed for number of split files.",
         {In::number},
         In::number},
        {number_mode("0"),
         5000,
         6,
         "File can not be split into zero or one part.",
         {In::number},
         In::number},
        {number_mode("+1"),
         5000,
         6,
         "File can not be split into zero or one part.",
         {In::number},
         In::number},
        {size_mode("1400", "", ""),
         -1,
         7,
         "Enter the name of the file to split.",
         {In::source},
         In::source},
        {number_mode("2", " ", ""),
         -1,
         8,
         "Enter the name of the file to save the split file.",
         {In::pieces},
         In::pieces},
        {size_mode("1400"),
         1400 * 1024,
         9,
         "Size of source file is 1,400.000 KBytes\r\nSize of one part specified for splitting "
         "is 1400 KBytes" +
             std::string(cannot_split),
         {In::size, In::source},
         In::size},
        {size_mode(" 2000"),
         1500000,
         9,
         "Size of source file is 1,464.000 KBytes\r\nSize of one part specified for splitting "
         "is  2000 KBytes" +
             std::string(cannot_split),
         {In::size, In::source},
         In::size},
        {size_mode("1400"),
         0,
         9,
         "Size of source file is 0.000 KBytes\r\nSize of one part specified for splitting is "
         "1400 KBytes" +
             std::string(cannot_split),
         {In::size, In::source},
         In::size},
        {number_mode("201"),
         1000000,
         10,
         "A file can not be splitted into more than 200 parts." + std::string(cannot_split),
         {In::number},
         In::number},
        {size_mode("1"),
         200 * 1024 + 1,
         10,
         "A file can not be splitted into more than 200 parts." + std::string(cannot_split),
         {In::number},
         In::number},
        {number_mode("2"),
         150,
         11,
         "A file can not be split in parts less than 100 bytes." + std::string(cannot_split),
         {},
         std::nullopt},
        {number_mode("2"),
         0,
         11,
         "A file can not be split in parts less than 100 bytes." + std::string(cannot_split),
         {},
         std::nullopt},
        {size_mode("-5"),
         5000,
         11,
         "A file can not be split in parts less than 100 bytes." + std::string(cannot_split),
         {},
         std::nullopt},
        {number_mode("-5"),
         5000,
         11,
         "A file can not be split in parts less than 100 bytes." + std::string(cannot_split),
         {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("refusal " + std::to_string(c.number) + " size '" + c.settings.size_text +
                     "' number '" + c.settings.number_text + "'");
        // Removes the source of the case before, so that a case with -1 really finds no file.
        // Nothing to remove is no error.
        fs::remove_all("in");
        if (c.source_length >= 0)
            make_source(static_cast<std::uintmax_t>(c.source_length));
        const plan_outcome outcome = makeplan(c.settings, state);
        // Gives nullptr for a plan or a failure as well, so the assertion after it must stop the
        // test before the pointer is used.
        const auto* refusal = std::get_if<Refusal>(&outcome);
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->number, c.number);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->marked, c.marked);
        EXPECT_EQ(refusal->focus, c.focus);
        // The length is carried exactly when it was obtained (refusals 9 onwards).
        EXPECT_EQ(refusal->filesize.has_value(), c.number >= 9);
        // Refusals below 9 have no length to compare, and reading an empty optional would be
        // undefined.
        if (refusal->filesize) {
            EXPECT_EQ(*refusal->filesize, static_cast<double>(c.source_length));
        }
        // The state is not reset between these cases, so a count stored by one refusal would also
        // show in the cases after it.
        EXPECT_EQ(state.partcount, 0) << "a refusal stores no plan";
    }
}

// The other mode's text would be refused if it were looked at: "not a number" as a number gives
// refusal 5, and an empty size gives refusal 1. The 5000 bytes make five pieces of 1 KB, or two of
// 2500 bytes, so no other limit is in the way.
TEST_F(MakePlan, LooksOnlyAtTheActiveModesText) {
    make_source(5000);
    split_settings settings = size_mode("1");
    settings.number_text = "not a number";
    EXPECT_TRUE(std::holds_alternative<split_plan>(makeplan(settings, state)));
    settings = number_mode("2");
    settings.size_text = "";
    EXPECT_TRUE(std::holds_alternative<split_plan>(makeplan(settings, state)));
}

// The count is rounded up and the last piece takes the rest: 3000000 bytes at 1433600 give 3
// pieces, and 3000000 - 2 * 1433600 leaves 132800. An exact multiple gives a full last piece, not
// an empty one. One byte more gives a third piece of 1 byte, so the minimum of 100 bytes applies
// to the part size and not to the last piece.
TEST_F(MakePlan, ComputesAndStoresThePlan) {
    const struct {
        split_settings settings;
        std::uintmax_t length;
        // Doubles, since splitting by number can give a fraction: 1000 bytes in 3 parts are 333.33
        // each, the last one included. In size mode at 5 GiB, 174 pieces of 30720000 bytes leave
        // 23429120 for the 175th.
        double partsize, partcount, lastsize;
    } cases[] = {
        {size_mode("1400"), 3000000, 1433600, 3, 132800},
        {size_mode("1400"), 2 * 1433600, 1433600, 2, 1433600},
        {size_mode("1400"), 2 * 1433600 + 1, 1433600, 3, 1},
        {size_mode(" +1400 "), 3000000, 1433600, 3, 132800},
        {size_mode("1"), 200 * 1024, 1024, 200, 1024},
        {number_mode("3"), 1000, 1000 / 3.0, 3, 1000 / 3.0},
        {number_mode("200"), 20000, 100, 200, 100},
        {number_mode("2"), 200, 100, 2, 100},
        // Above 4 GiB the arithmetic stays exact (a sparse source takes no room).
        {size_mode("30000"), 5ull << 30, 30720000, 175, 23429120},
        {number_mode("2"), 5ull << 30, 2684354560.0, 2, 2684354560.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        make_source(c.length);
        // Without this reset, values stored by an earlier case could satisfy the checks of the
        // state below.
        state = {};
        const plan_outcome outcome = makeplan(c.settings, state);
        const auto* plan = std::get_if<split_plan>(&outcome);
        ASSERT_NE(plan, nullptr);
        // Exact comparison is sound here: a double holds whole numbers up to 2^53 exactly, and the
        // thirds are expected from the same division.
        EXPECT_EQ(plan->filesize, static_cast<double>(c.length));
        EXPECT_EQ(plan->partsize, c.partsize);
        EXPECT_EQ(plan->partcount, c.partcount);
        EXPECT_EQ(plan->lastsize, c.lastsize);
        // The state must repeat the plan's length, part size and count, as a later split is given
        // both the plan and the state.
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
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test instead of failing it. The kind of file has to be found out without such an open.
    ASSERT_EQ(::mkfifo("in/fifo", 0600), 0);
    const char* const sources[] = {"in/missing.bin", "in/folder", "in/fifo", "/dev/null"};
#endif
    // The 200-piece limit comes after the length, so a missing source fails first.
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const plan_outcome outcome = makeplan(number_mode("500", source), state);
        // A failure is an outcome of its own, apart from a refusal: it carries a reason in words,
        // and that text must contain the path as it was given.
        const auto* failure = std::get_if<plan_failure>(&outcome);
        ASSERT_NE(failure, nullptr);
        EXPECT_NE(failure->reason.find(source), std::string::npos);
    }
}

// Gives the refusal of a plan, or nullptr when it is no refusal.
const Refusal* refusal_of(const plan_outcome& outcome) {
    // The pointer leads into the outcome passed in, so the outcome must outlive it. Keep the
    // result of makeplan in a variable, as the tests below do; passing a temporary would leave the
    // pointer dangling after the statement.
    return std::get_if<Refusal>(&outcome);
}

// Three pieces of the base "part" are part.0, part.1 and part.2, so the source part.1 would be
// written over while it is being split.
TEST_F(MakePlan, RefusesPiecesThatWouldOverwriteTheSource) {
    write_file("part.1", random_bytes(5000));
    const plan_outcome direct = makeplan(number_mode("3", "part.1", "part"), state);
    ASSERT_NE(refusal_of(direct), nullptr);
    EXPECT_EQ(refusal_of(direct)->number, 12);
    EXPECT_EQ(refusal_of(direct)->message,
              "The pieces would overwrite the file to split." + std::string(cannot_split));
    EXPECT_EQ(refusal_of(direct)->marked, std::vector<In>{In::pieces});
    EXPECT_EQ(refusal_of(direct)->focus, In::pieces);
    EXPECT_EQ(refusal_of(direct)->filesize, 5000);

    // The same file under another name, through a link or a hard link.
    make_source(5000);
#ifdef _WIN32
    fs::create_hard_link("in/source.bin", "link.0");
#else
    // The target is read from the link's own folder, here the current one, so "in/source.bin"
    // leads to the source.
    fs::create_symlink("in/source.bin", "link.0");
#endif
    fs::create_hard_link("in/source.bin", "hard.2");
    fs::create_hard_link("in/source.bin", "source.bin.bat");
    // link.0 and hard.2 are the first and last names of a three-piece plan, so both ends of the
    // range are covered. Of "C:\\x\\hard" just the part after the last separator counts, which is
    // why hard.2 in the current folder is found.
    for (const char* pieces : {"link", "C:\\x\\hard"}) {
        const plan_outcome linked = makeplan(number_mode("3", "in/source.bin", pieces), state);
        ASSERT_NE(refusal_of(linked), nullptr) << pieces;
        EXPECT_EQ(refusal_of(linked)->number, 12);
    }
    // Both links go before the next plan, which uses the base "part" and is to be refused for
    // source.bin.bat alone.
    fs::remove("link.0");
    fs::remove("hard.2");
    const plan_outcome batch = makeplan(number_mode("3"), state);
    ASSERT_NE(refusal_of(batch), nullptr);
    EXPECT_EQ(refusal_of(batch)->message,
              "The join batch file would overwrite the file to split." + std::string(cannot_split));
    fs::remove("source.bin.bat");
    // The join script's name too, as a link to the source.
#ifdef _WIN32
    fs::create_hard_link("in/source.bin", "source.bin.sh");
#else
    fs::create_symlink("in/source.bin", "source.bin.sh");
#endif
    // The source holds zeros and no join script's mark, so two refusals would fit this link. The
    // message expected is the one about the file to split, so the check for the same file comes
    // before the check for the mark.
    const plan_outcome script = makeplan(number_mode("3"), state);
    ASSERT_NE(refusal_of(script), nullptr);
    EXPECT_EQ(refusal_of(script)->number, 12);
    EXPECT_EQ(refusal_of(script)->message,
              "The join script would overwrite the file to split." + std::string(cannot_split));
    fs::remove("source.bin.sh");
    // part.1 from the start of the test still exists, yet the plan is accepted: a file with a
    // piece's name is an obstacle here when it is the source, not merely because it is there.
    EXPECT_TRUE(std::holds_alternative<split_plan>(makeplan(number_mode("3"), state)));
}

TEST_F(MakePlan, FindsTheSourceUnderAPieceNameWhetherTheFolderListingMatchesItOrNot) {
    make_source(5000);
    // A name the listing matches in another case of its letters, and one it cannot match by
    // its bytes (a short name's "~"), each a hard link to the source beside a file of another
    // name.
    write_file("other.0", "x");
    for (const std::string pieces : {"Mixed", "p~1"}) {
        SCOPED_TRACE(pieces);
        const fs::path link = pieces + ".1";
        // ".1" is the middle piece of three. As a hard link it is the source itself, though
        // neither its name nor its path says so.
        fs::create_hard_link("in/source.bin", link);
        const plan_outcome outcome = makeplan(number_mode("3", "in/source.bin", pieces), state);
        ASSERT_NE(refusal_of(outcome), nullptr);
        EXPECT_EQ(refusal_of(outcome)->message,
                  "The pieces would overwrite the file to split." + std::string(cannot_split));
        fs::remove(link);
        // The same plan passes once the link is gone, so the link was the cause, and other.0,
        // which stays in the folder, does not count.
        EXPECT_TRUE(std::holds_alternative<split_plan>(
            makeplan(number_mode("3", "in/source.bin", pieces), state)));
    }
#ifndef _WIN32
    // A link of the join script's name that leads nowhere is no join script of ours.
    fs::create_symlink("in/nowhere", "source.bin.sh");
    // A check that follows the link finds no file and would let the name pass. The refusal
    // expected here requires that the link itself be noticed.
    const plan_outcome dangling = makeplan(number_mode("3"), state);
    ASSERT_NE(refusal_of(dangling), nullptr);
    EXPECT_EQ(refusal_of(dangling)->message,
              "The join script would overwrite source.bin.sh, which is not a join script." +
                  std::string(cannot_split));
#endif
}

// The join script takes the source's name with ".sh" added, so a source called deploy meets a
// deploy.sh that may belong to the user. An existing one may be replaced if its second line is
// exactly the mark.
TEST_F(MakePlan, RefusesToReplaceAShellScriptThatIsNoJoinScriptOfOurs) {
    make_source(5000, "in/deploy");
    // The shortest text that is accepted: the interpreter line, then the mark alone on line two.
    // The refused cases each break one part of this, with the mark a line too late, followed by
    // more text, or absent.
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
        // Each case replaces the text of the one before. An empty text makes an empty file, which
        // has no second line for the mark and is refused as well.
        write_file("deploy.sh", c.text);
        const plan_outcome outcome = makeplan(number_mode("3", "in/deploy", "part"), state);
        if (!c.refused) {
            EXPECT_TRUE(std::holds_alternative<split_plan>(outcome));
            continue;
        }
        ASSERT_NE(refusal_of(outcome), nullptr);
        EXPECT_EQ(refusal_of(outcome)->number, 12);
        EXPECT_EQ(refusal_of(outcome)->message,
                  "The join script would overwrite deploy.sh, which is not a join script." +
                      std::string(cannot_split));
        EXPECT_EQ(refusal_of(outcome)->marked, std::vector<In>{In::pieces});
    }
    // The file must go first, since a folder cannot be created under a name that a file holds. A
    // folder called deploy.sh is then refused with the same number 12.
    fs::remove("deploy.sh");
    fs::create_directory("deploy.sh");
    const plan_outcome folder = makeplan(number_mode("3", "in/deploy", "part"), state);
    ASSERT_NE(refusal_of(folder), nullptr);
    EXPECT_EQ(refusal_of(folder)->number, 12);
}

// Joining makes a file with the source's name again, next to the pieces. PART.1 and part.1 are one
// name where case is ignored, so the join would write over a piece. A comparison of existing files
// would not reveal this, because no part.1 exists yet.
TEST_F(MakePlan, RefusesAJoinTargetNamedLikeAPiece) {
    make_source(5000, "in/PART.1");
    const plan_outcome outcome = makeplan(number_mode("3", "in/PART.1", "part"), state);
    ASSERT_NE(refusal_of(outcome), nullptr);
    EXPECT_EQ(refusal_of(outcome)->number, 12);
    EXPECT_EQ(refusal_of(outcome)->message,
              "The joined file would overwrite one of the pieces." + std::string(cannot_split));
    EXPECT_EQ(refusal_of(outcome)->focus, In::pieces);
    // part.3 is no piece of a 3-piece plan.
    make_source(5000, "in/PART.3");
    // Three pieces end at part.2, so the number in the name must be compared with the count and
    // not merely recognised as digits.
    EXPECT_TRUE(
        std::holds_alternative<split_plan>(makeplan(number_mode("3", "in/PART.3", "part"), state)));
}

TEST_F(MakePlan, RefusesAJoinLineLongerThanTheInterpreterReads) {
    // With 200 pieces of a 34-character base, the join line holds 1296 + 200 * 34
    // characters, the temporary file's quoted name in the folder variable (27 and the
    // target's name) and " /y": 8191 with a 65-character name, one more with 66.
    const std::string pieces(34, 'p');
    // 20000 bytes in 200 pieces are exactly 100 bytes each, the least that is allowed, so neither
    // refusal 10 nor 11 comes before the length of the line is judged.
    make_source(20000, "in/" + std::string(65, 's'));
    make_source(20000, "in/" + std::string(66, 's'));
    const plan_outcome fits =
        makeplan(number_mode("200", "in/" + std::string(65, 's'), pieces), state);
    EXPECT_TRUE(std::holds_alternative<split_plan>(fits));
    const plan_outcome outcome =
        makeplan(number_mode("200", "in/" + std::string(66, 's'), pieces), state);
    // The two plans differ by one character in the source's name, which pins the limit exactly:
    // 8191 characters pass and 8192 are refused.
    ASSERT_NE(refusal_of(outcome), nullptr);
    EXPECT_EQ(refusal_of(outcome)->number, 13);
    EXPECT_EQ(refusal_of(outcome)->message,
              "The names are too long for the join batch file." + std::string(cannot_split));
    EXPECT_EQ(refusal_of(outcome)->marked, std::vector<In>{In::pieces});
    EXPECT_EQ(refusal_of(outcome)->focus, In::pieces);
}

// Windows cannot hold these sources at all (its own refusal is to make the file).
#ifndef _WIN32
TEST_F(MakePlan, RefusesNamesThatWindowsReadsAsAnotherFileOrADevice) {
    // The two messages are kept here so that the table can point at them, and a null pointer is
    // left to mean that the plan is accepted.
    const std::string source = "Windows would read the name of the file to split as another "
                               "file or a device." +
                               std::string(cannot_split);
    const std::string pieces = "Windows would read the names of the pieces as another file or "
                               "a device." +
                               std::string(cannot_split);
    // clang-format off
    const struct {
        const char* source_name;
        // Judged by the name after the last separator, with the piece's number still to come. "p."
        // and ".." are therefore accepted: their pieces are p..0 and ...0, which end in a digit
        // and not in a dot.
        const char* pieces_path;
        const std::string* message; // nullptr: planned
        // Also the expected focus. The accepted cases fill it in but do not read it.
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
        SCOPED_TRACE(std::string(c.source_name) + " | " + c.pieces_path);
        fs::remove_all("in");
        make_source(5000, std::string("in/") + c.source_name);
        const plan_outcome outcome =
            makeplan(number_mode("3", std::string("in/") + c.source_name, c.pieces_path), state);
        // The accepted names come close to the refused ones: COM0 and LPT10 lie outside the
        // numbers 1 to 9, "console" merely begins like a device, and in "x.con" the device name
        // stands after the dot.
        if (c.message == nullptr) {
            EXPECT_TRUE(std::holds_alternative<split_plan>(outcome));
            continue;
        }
        ASSERT_NE(refusal_of(outcome), nullptr);
        EXPECT_EQ(refusal_of(outcome)->number, 14);
        EXPECT_EQ(refusal_of(outcome)->message, *c.message);
        EXPECT_EQ(refusal_of(outcome)->marked, std::vector<In>{c.marked});
        EXPECT_EQ(refusal_of(outcome)->focus, c.marked);
    }
}
#endif

// Each limit is tested on both sides, with names a single character or a single piece apart.
TEST_F(MakePlan, RefusesNamesLongerThanTheFolderTakes) {
    // clang-format off
    const struct {
        std::size_t source_length; // of the source's name
        // The folder takes names of 255 characters, and the highest piece number counts. 253 with
        // ".9" is 255, so 10 pieces fit; an eleventh would end in ".10" and make 256. A base of
        // 254 is too long even with ".0".
        std::size_t base_length;   // of the pieces' base
        // Text, as the user would type it, since number_mode takes its number unparsed.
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
        SCOPED_TRACE(std::to_string(c.source_length) + " " + std::to_string(c.base_length) + " " +
                     c.count);
        // Keeps a single source in the folder for each case.
        fs::remove_all("in");
        const std::string source = "in/" + std::string(c.source_length, 's');
        make_source(5000, source);
        const plan_outcome outcome =
            makeplan(number_mode(c.count, source, std::string(c.base_length, 'p')), state);
        if (c.message == nullptr) {
            EXPECT_TRUE(std::holds_alternative<split_plan>(outcome));
            continue;
        }
        ASSERT_NE(refusal_of(outcome), nullptr);
        EXPECT_EQ(refusal_of(outcome)->number, 15);
        EXPECT_EQ(refusal_of(outcome)->message, c.message + std::string(cannot_split));
        EXPECT_EQ(refusal_of(outcome)->marked, c.marked);
        // Where both inputs are marked, as for the source's name that is too long, the focus goes
        // to the first of them, the source.
        EXPECT_EQ(refusal_of(outcome)->focus, c.marked.front());
    }
}

} // namespace
