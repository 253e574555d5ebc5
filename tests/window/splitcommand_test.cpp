// The Split command from the window: whole splits in both modes, a declined confirmation,
// refusals with their marks, failures, and a Split clicked during a run.
#include "splitfixture.h"

#include "window/toolkitdialogs.h"

#include <cstring>

using namespace toolkit;

namespace {

// The caption texts are copied, so a moment keeps what was shown although the window changes
// afterwards.
struct moment {
    std::string current;
    float progress;
    std::string label8;
};

} // namespace

// Hooks on the scripted answers take a snapshot of the window at each pump and each message box,
// which lets a test check states that the final reset wipes out.
class WholeSplitTest : public SplitTest {
protected:
    // Records the progress shown at every pass of the event pump and every message box.
    void SetUp() override {
        SplitTest::SetUp();
        // Every pump the run offers runs, so that each piece's state is seen.
        window.pump_frame_length = std::chrono::milliseconds(0);
        script.when_pumped = [this] { pumps.push_back(now()); };
        script.when_asked = [this](const message_asked&) { asked.push_back(now()); };
    }

    moment now() const {
        return {window.current.caption(), window.progress.Value(), window.Label8.caption()};
    }

    // The asked hook adds one entry for a message box, so asked[i] is the window's state while
    // script.messages[i] was up.
    std::vector<moment> pumps, asked;
};

// The piece size of 1400 KB is 1433600 bytes. Two whole pieces take 2867200 of the 3000000 bytes,
// and the third gets the remaining 132800, which is the 129.69KB of the prompt.
TEST_F(WholeSplitTest, SizeModeSplitsShowsProgressWritesBatchAndResets) {
    const std::string source = make_source("data file.bin", 3000000);
    settings(source, "part", "1400");
    // Answers are used in the order of the boxes: the confirmation, the notice that the split is
    // done, and the question about deleting the pieces.
    script.message_answers = {answer_yes, answer_ok, answer_yes};
    click_split();

    ASSERT_EQ(script.messages.size(), 3u);
    const message_asked& confirm = script.messages[0];
    EXPECT_EQ(confirm.title, "Vodadu - Split Confirm");
    EXPECT_EQ(confirm.style, style_question);
    EXPECT_EQ(confirm.prompt, "File will be split in 3 parts.\r\n\r\nPart '0 to 1' of 1.37MB\r\n"
                              "Part '2' of 129.69KB\r\n\r\n         SPLIT...???");
    EXPECT_EQ(asked[0].label8, "2,929.688 KBytes");

    // What the window showed whenever events could run during the run, in order.
    std::vector<std::pair<std::string, float>> shown;
    // Several pumps can see the same state, so a pair is kept only when it differs from the one
    // before. The empty test must come first, because back() needs an element.
    for (const moment& pump : pumps)
        if (shown.empty() || shown.back() != std::pair(pump.current, pump.progress))
            shown.emplace_back(pump.current, pump.progress);
    // The floats are compared exactly, so the expected values are written as float divisions
    // followed by the multiplication; another order of operations could round differently. The
    // first pair shows that events already run before a piece is counted.
    const std::vector<std::pair<std::string, float>> expected = {{"0/0", 0.0f},
                                                                 {"1/3", 1.0f / 3.0f * 100.0f},
                                                                 {"2/3", 2.0f / 3.0f * 100.0f},
                                                                 {"3/3", 100.0f}};
    EXPECT_EQ(shown, expected);
    // The finished count and the full bar must still stand while the notice is up; the reset
    // checked below comes after the last message.
    EXPECT_EQ(asked[1].current, "3/3");
    EXPECT_EQ(asked[1].progress, 100.0f);

    EXPECT_EQ(script.messages[1].title, "Vodadu - File Splitted");
    EXPECT_EQ(script.messages[1].style, style_information);
    // The space in the source's name turns into an underscore in the batch file's name, so that
    // name is data_file.bin.bat.
    EXPECT_EQ(script.messages[1].prompt,
              "Specified file splitted in 3 parts.\r\n\r\nBatch file 'data_file.bin.bat' created.");
    EXPECT_EQ(script.messages[2].title, "Vodadu - Option");
    EXPECT_EQ(script.messages[2].style, style_question);
    EXPECT_EQ(script.messages[2].prompt, "\r\n'DELETE' pieces after joinig ?' Click YES.");

    // Joining the pieces in number order must give back the source byte for byte; right sizes
    // alone would not prove that.
    EXPECT_EQ(join_pieces(folder.path(), "part", 3), read_file(source));
    EXPECT_EQ(std::filesystem::file_size(folder / "part.2"), 3000000u - 2 * 1433600u);
    const std::string batch = read_file(folder / "data_file.bin.bat");
    // The /b switch makes copy treat the pieces as binary. Without it, copy would stop reading a
    // piece at the first end-of-file character, which random bytes can contain.
    EXPECT_NE(batch.find("\r\ncopy /b part.0 + part.1 + part.2 "
                         "\"%vodadu_into%data_file.bin.vodadu-join\" /y\r\n"),
              std::string::npos)
        << batch;
    // The YES to the third question brings these lines: the pieces are deleted, and the batch file
    // deletes itself as well.
    EXPECT_NE(batch.find("del part.2\r\n"), std::string::npos) << batch;
    EXPECT_NE(batch.find("DEL \"data_file.bin.bat\"\r\n"), std::string::npos) << batch;

    // From here on the checks concern the reset: size mode with its default, empty paths, a
    // cleared progress display and the focus in the size box.
    EXPECT_FALSE(window.splsize.locked());
    EXPECT_TRUE(window.splnum.locked());
    EXPECT_EQ(window.splsize.text(), "1400");
    EXPECT_EQ(window.openfile.text(), "");
    EXPECT_EQ(window.savefile.text(), "");
    EXPECT_EQ(now().progress, 0.0f);
    EXPECT_EQ(now().current, "0/0");
    EXPECT_EQ(now().label8, "No File Selected");
    EXPECT_EQ(focused(), &window.splsize);
    // The next file's size is typed over the fresh 1400.
    window_input::type_text(window.splsize, "9");
    // If the 9 were added to 1400 instead of replacing it, the reset would have given the box
    // focus without selecting its text.
    EXPECT_EQ(window.splsize.text(), "9");
}

TEST_F(WholeSplitTest, NumberModeWithFractionalPieceSizeAndNoDeleteLines) {
    const std::string source = make_source("src.bin", 1000);
    // The click switches to number mode and must come before the Split. The settings helper fills
    // the size box, so this test fills its boxes itself.
    window_input::click(window.splnum);
    window.splnum.set_text("3");
    window.openfile.set_text(source);
    window.savefile.set_text("p");
    script.message_answers = {answer_yes, answer_ok, answer_no};
    click_split();

    ASSERT_EQ(script.messages.size(), 3u);
    // The prompt cuts 333.33 down to 333Byte for all the parts, although the middle piece comes
    // out one byte longer on disk.
    EXPECT_EQ(script.messages[0].prompt,
              "File will be split in 3 parts.\r\n\r\nPart '0 to 1' of "
              "333Byte\r\nPart '2' of 333Byte\r\n\r\n         SPLIT...???");
    EXPECT_EQ(asked[0].label8, "0.977 KBytes");
    // 333.33... bytes a piece: the pieces end at 333, 667 and 1000.
    EXPECT_EQ(std::filesystem::file_size(folder / "p.0"), 333u);
    // The running end is rounded, not the length: 666.67 becomes 667, and 667 - 333 is 334.
    // Rounding each length by itself would give 333 three times and lose a byte.
    EXPECT_EQ(std::filesystem::file_size(folder / "p.1"), 334u);
    EXPECT_EQ(std::filesystem::file_size(folder / "p.2"), 333u);
    EXPECT_EQ(join_pieces(folder.path(), "p", 3), read_file(source));
    const std::string batch = read_file(folder / "src.bin.bat");
    EXPECT_NE(batch.find("\r\ncopy /b p.0 + p.1 + p.2 \"%vodadu_into%src.bin.vodadu-join\" /y\r\n"),
              std::string::npos)
        << batch;
    // After a NO the batch must end with this line, so no delete line can follow it.
    EXPECT_TRUE(batch.ends_with("\r\n@echo Joined 3 pieces into \"%vodadu_into%src.bin\".\r\n"));
    EXPECT_FALSE(window.splsize.locked()); // the reset returns to size mode
}

TEST_F(SplitTest, ARunPumpsAtMostOnceAFrameAndEndsOnTheLastPiece) {
    // 200 small pieces offer a pump after each; at the window's own pace they run at
    // least a frame apart.
    const std::string source = make_source("src.bin", 20480);
    window_input::click(window.splnum);
    // 200 is the largest count that is accepted, and 20480 / 200 gives 102.4 bytes a piece, just
    // above the least size of 100.
    window.splnum.set_text("200");
    window.openfile.set_text(source);
    window.savefile.set_text("p");
    std::vector<std::chrono::steady_clock::time_point> pumps;
    script.when_pumped = [&] { pumps.push_back(std::chrono::steady_clock::now()); };
    std::string shown_at_done;
    float bar_value_at_done = 0;
    // The values have to be read while the notice is up, because the reset after the last message
    // clears them.
    script.when_asked = [&](const message_asked& asked) {
        if (asked.title == "Vodadu - File Splitted") {
            shown_at_done = window.current.caption();
            bar_value_at_done = window.progress.Value();
        }
    };
    script.message_answers = {answer_yes, answer_ok, answer_no};
    click_split();

    // Holding pumps back must not leave the display short: the last piece has to be shown even if
    // it finished within a frame of the previous pump.
    EXPECT_EQ(shown_at_done, "200/200");
    EXPECT_EQ(bar_value_at_done, 100.0f);
    // Each pump is compared with the one before it, so the loop starts at the second. The steady
    // clock cannot be set back, which keeps the differences meaningful.
    for (std::size_t i = 1; i < pumps.size(); ++i)
        EXPECT_GE(pumps[i] - pumps[i - 1], window.pump_frame_length) << "pump " << i;
    EXPECT_EQ(join_pieces(folder.path(), "p", 200), read_file(source));
}

TEST_F(SplitTest, DeclinedConfirmationWritesNothingAndKeepsInputs) {
    const std::string source = make_source("src.bin", 5000);
    settings(source, "part", "2");
    // 5000 bytes at 2 KB pass the checks as three pieces, so the run gets as far as the
    // confirmation, and the NO is what stops it.
    script.message_answers = {answer_no};
    click_split();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].title, "Vodadu - Split Confirm");
    // The source is alone in the folder: neither a piece nor a batch file may be created before
    // the confirmation is accepted.
    EXPECT_EQ(file_names(), std::vector<std::string>{"src.bin"});
    EXPECT_EQ(window.openfile.text(), source);
    EXPECT_EQ(window.savefile.text(), "part");
    EXPECT_EQ(window.splsize.text(), "2");
    // The size shown while confirming (5000 / 1024 = 4.883) stays after a NO, as the inputs do.
    EXPECT_EQ(window.Label8.caption(), "4.883 KBytes");
}

namespace {

// One refused Split: the inputs that cause it, and the message, marks, focus and size label it
// must leave.
struct refusal_case {
    const char* what;
    const char* size;
    std::size_t source_length; // 0: no source path typed
    std::string message;
    std::vector<const char*> marked;
    const char* focus; // nullptr: the focus stays where it was
    std::string label8;
};

// The first row has a readable source and still expects no size in the label, so the empty size is
// refused before the source is measured. In the last row 2048 bytes equal one 2 KB piece exactly:
// the source must be larger than a piece, not just as large.
const refusal_case refusals[] = {
    {"empty size",
     "",
     10,
     "Enter size of one split file.",
     {"splsize"},
     "splsize",
     "No File Selected"},
    {"no source",
     "1400",
     0,
     "Enter the name of the file to split.",
     {"openfile"},
     "openfile",
     "No File Selected"},
    {"source not above one piece",
     "2",
     2048,
     "Size of source file is 2.000 KBytes\r\nSize of one part specified for splitting is 2 "
     "KBytes\r\nSPLITTING CAN NOT BE DONE.",
     {"splsize", "openfile"},
     "splsize",
     "2.000 KBytes"},
};

} // namespace

class RefusalTest : public SplitTest {
protected:
    const toolkit::TextBox& box_named(const std::string& name) const {
        for (const toolkit::TextBox* box : {&window.splsize, &window.openfile, &window.savefile})
            if (box->name() == name)
                return *box;
        // ADD_FAILURE records the failure but does not leave the function, so a reference must
        // still be returned. The number box serves because it is not one of the boxes looked up
        // here.
        ADD_FAILURE() << "no box " << name;
        return window.splnum;
    }
};

TEST_F(RefusalTest, RefusalsShowTheirMessageThenMarkAndFocus) {
    for (const refusal_case& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        script.messages.clear();
        // The rows reuse one file name, each writing it anew with its own length. A length of 0
        // leaves the source box empty.
        const std::string source =
            refusal.source_length ? make_source("src.bin", refusal.source_length) : std::string();
        settings(source, "part", refusal.size);
        // All rows share one window. The label and the focus are put back to neutral values, so
        // that a row cannot pass on what the previous one left.
        window.Label8.set_caption("No File Selected");
        window.cmddoit.set_focus();
        // The marks must not be there yet while the message is shown.
        std::vector<Colour> colours_when_asked;
        // The hook captures this row's vector by reference, so it is set again for each row.
        script.when_asked = [&](const message_asked&) {
            colours_when_asked = {window.splsize.back_colour(), window.openfile.back_colour()};
        };
        click_split();
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(script.messages[0].prompt, refusal.message);
        EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
        EXPECT_EQ(script.messages[0].style, style_error);
        // Both boxes must be plain while the message is up. From the second row on this also
        // proves that Split clears the previous row's mark before it refuses again.
        EXPECT_EQ(colours_when_asked, std::vector<Colour>(2, window_background));
        // All three boxes are checked, not just those that should be marked, so a stray mark fails
        // too. The names are compared with strcmp because == would compare the pointers.
        for (const char* name : {"splsize", "openfile", "savefile"}) {
            const bool marked = std::find_if(refusal.marked.begin(), refusal.marked.end(),
                                             [&](const char* m) { return !strcmp(m, name); }) !=
                                refusal.marked.end();
            EXPECT_EQ(box_named(name).back_colour(), marked ? attention : window_background)
                << name;
        }
        EXPECT_EQ(focused(), &box_named(refusal.focus)) << refusal.focus;
        EXPECT_EQ(window.Label8.caption(), refusal.label8);
    }
}

// 150 bytes in 2 parts would be 75 bytes each, below the least size of 100. No box is singled out
// for this refusal, unlike the ones in the table above.
TEST_F(SplitTest, TooSmallPiecesMarkNothingAndMoveNoFocus) {
    window_input::click(window.splnum);
    window.splnum.set_text("2");
    window.openfile.set_text(make_source("src.bin", 150));
    window.savefile.set_text("part");
    // The focus is placed on the button first, so the check at the end can tell that the refusal
    // did not move it.
    window.cmddoit.set_focus();
    click_split();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt, "A file can not be split in parts less than 100 bytes."
                                         "\r\nSPLITTING CAN NOT BE DONE.");
    EXPECT_EQ(window.Label8.caption(), "0.146 KBytes");
    for (const TextBox* box : {&window.splnum, &window.openfile, &window.savefile})
        EXPECT_EQ(box->back_colour(), window_background) << box->name();
    EXPECT_EQ(focused(), &window.cmddoit);
}

// 300 KB in pieces of 1 KB would make 300 parts, above the limit of 200. The mark goes to the
// number box although size mode keeps it locked.
TEST_F(SplitTest, TooManyPiecesInSizeModeMarkTheLockedNumberBoxUntilAModeClick) {
    const std::string source = make_source("src.bin", 300 * 1024);
    settings(source, "part", "1");
    click_split();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt,
              "A file can not be splitted into more than 200 parts.\r\nSPLITTING CAN NOT BE DONE.");
    EXPECT_EQ(window.splnum.back_colour(), attention);
    EXPECT_EQ(focused(), &window.splnum);

    // The next Split clears only unlocked boxes; a declined split leaves the mark.
    window.splsize.set_text("100");
    // At 100 KB the same source makes 3 parts, so this Split passes the checks and reaches the
    // confirmation, where the NO ends it before any reset.
    script.message_answers = {answer_no};
    click_split();
    // The messages were not cleared after the first Split, so the newest one is at the back.
    EXPECT_EQ(script.messages.back().title, "Vodadu - Split Confirm");
    EXPECT_EQ(window.splnum.back_colour(), attention);
    // Entering size mode again recolours the number box as locked, and this is what removes the
    // mark.
    window_input::click(window.splsize);
    EXPECT_EQ(window.splnum.back_colour(), button_face);
}

TEST_F(SplitTest, MissingSourceQuotesThePathAsTypedAndMarksIt) {
    settings(" nowhere\\no such.bin", "part", "1400");
    click_split();
    ASSERT_EQ(script.messages.size(), 1u);
    // The leading space and the backslash must come through unchanged: the message quotes the text
    // of the box, not a trimmed or converted path.
    EXPECT_EQ(script.messages[0].prompt,
              "File ' nowhere\\no such.bin' not found or some unexpected error.");
    EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
    EXPECT_EQ(script.messages[0].style, style_error);
    EXPECT_EQ(window.openfile.back_colour(), attention);
    EXPECT_EQ(focused(), &window.openfile);
    EXPECT_EQ(window.Label8.caption(), "No File Selected");
}

TEST_F(SplitTest, FailingDeleteLinesAreTheGeneralFailureAndSkipTheReset) {
    const std::string source = make_source("src.bin", 5000);
    settings(source, "part", "2");
    script.message_answers = {answer_yes, answer_ok, answer_yes};
    // The batch file becomes a folder before the delete lines are added.
    script.when_asked = [&](const message_asked& asked) {
        // This question comes after the one-line batch file is written and before the delete lines
        // are added. A folder under the same name makes opening the batch file for writing fail.
        if (asked.title == "Vodadu - Option") {
            std::filesystem::remove(folder / "src.bin.bat");
            std::filesystem::create_directory(folder / "src.bin.bat");
        }
    };
    click_split();
    // The fourth message is the failure. It has the wording used for an unreadable source and
    // names the source, although it was the batch file that failed.
    ASSERT_EQ(script.messages.size(), 4u);
    EXPECT_EQ(script.messages[3].prompt,
              "File '" + source + "' not found or some unexpected error.");
    EXPECT_EQ(window.openfile.back_colour(), attention);
    // The inputs and the finished count remain because the reset is not reached; the pieces
    // themselves were completed.
    EXPECT_EQ(window.openfile.text(), source);
    EXPECT_EQ(window.savefile.text(), "part");
    EXPECT_EQ(window.current.caption(), "3/3");
    EXPECT_EQ(window.progress.Value(), 100.0f);
}

TEST_F(SplitTest, SevereFailureOfTheRunShowsItsMessageAndEndsTheProgram) {
    const std::string source = make_source("src.bin", 5000);
    // A folder where the second piece must go: the piece cannot be created.
    std::filesystem::create_directory(folder / "part.1");
    settings(source, "part", "2");
    script.message_answers = {answer_yes};
    // EXPECT_EXIT runs the Split in a child process, whose recorded messages are lost to this one.
    // Printing them to stderr is what lets the pattern below see them.
    script.when_asked = [](const message_asked& asked) {
        std::fprintf(stderr, "[%s] %s\n", asked.title.c_str(), asked.prompt.c_str());
    };
    // The test needs both the exit code 1 and the message. The pattern is a regular expression, so
    // the brackets and full stops are escaped.
    EXPECT_EXIT(click_split(), testing::ExitedWithCode(1),
                "\\[Vodadu - Severe Error\\] Unexpected Error while splitting\\. Application will "
                "close\\.");
}

TEST_F(SplitTest, SplitDuringARunStartsNothingAndTheRunKeepsItsFolder) {
    const std::string source = make_source("src.bin", 5000);
    temp_folder elsewhere;
    write_file(elsewhere / "other.bin", "x");
    settings(source, "part", "2");
    script.message_answers = {answer_yes, answer_ok, answer_yes};
    // This answers the Browse clicked during the run, which makes the other folder current.
    script.file_answers = {utf8_from_path(elsewhere / "other.bin")};
    // With no frame to wait for, the pumps offered during this short run are not held back, so the
    // hook gets its turn.
    window.pump_frame_length = std::chrono::milliseconds(0);
    int clicks = 0;
    script.when_pumped = [&] {
        // The count goes up before the clicks, so if they pump events themselves, the nested call
        // does not click again.
        if (clicks++ == 0) {
            // A Browse that moves the current folder, then a second Split, mid-run.
            window_input::click(window.cmdopen);
            click_split();
        }
    };
    click_split();
    ASSERT_GE(clicks, 1);
    // The three messages belong to the first run. A second Split that started would have added at
    // least its own confirmation.
    ASSERT_EQ(script.messages.size(), 3u) << script.messages.back().title;
    EXPECT_EQ(script.messages[0].title, "Vodadu - Split Confirm");
    // The batch keeps the name of the source the run began with, although Browse has chosen
    // other.bin in the meantime.
    EXPECT_EQ(script.messages[1].prompt,
              "Specified file splitted in 3 parts.\r\n\r\nBatch file 'src.bin.bat' created.");
    // The current folder really did move, so the checks below show that the run does not write
    // relative to it.
    EXPECT_EQ(std::filesystem::current_path(), elsewhere.path());
    EXPECT_EQ(join_pieces(folder.path(), "part", 3), read_file(source));
    // The delete lines are added at the very end, long after the folder changed, and must still
    // reach the batch file in the first folder.
    EXPECT_NE(read_file(folder / "src.bin.bat").find("del part.2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "part.0"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "src.bin.bat"));
}
