// The Split command from the window: whole splits in both modes, a declined confirmation,
// refusals with their marks, failures, and a Split clicked during a run.
#include "splitfixture.h"

#include "window/toolkitdialogs.h"

#include <cstring>

using namespace toolkit;

namespace {

struct Moment {
    std::string current;
    float progress;
    std::string label8;
};

} // namespace

class WholeSplitTest : public SplitTest {
protected:
    // Records the progress shown at every pass of the event pump and every message box.
    void SetUp() override {
        SplitTest::SetUp();
        // Every pump the run offers runs, so that each piece's state is seen.
        window.pump_frame_length = std::chrono::milliseconds(0);
        script.whenpumped = [this] { pumps.push_back(now()); };
        script.whenasked = [this](const MessageAsked&) { asked.push_back(now()); };
    }

    Moment now() const {
        return {window.current.caption(), window.progress.Value(), window.Label8.caption()};
    }

    std::vector<Moment> pumps, asked;
};

TEST_F(WholeSplitTest, SizeModeSplitsShowsProgressWritesBatchAndResets) {
    const std::string source = makesource("data file.bin", 3000000);
    settings(source, "part", "1400");
    script.messageanswers = {answeryes, answerok, answeryes};
    clicksplit();

    ASSERT_EQ(script.messages.size(), 3u);
    const MessageAsked& confirm = script.messages[0];
    EXPECT_EQ(confirm.title, "Vodadu - Split Confirm");
    EXPECT_EQ(confirm.style, stylequestion);
    EXPECT_EQ(confirm.prompt, "File will be split in 3 parts.\r\n\r\nPart '0 to 1' of 1.37MB\r\n"
                              "Part '2' of 129.69KB\r\n\r\n         SPLIT...???");
    EXPECT_EQ(asked[0].label8, "2,929.688 KBytes");

    // What the window showed whenever events could run during the run, in order.
    std::vector<std::pair<std::string, float>> shown;
    for (const Moment& pump : pumps)
        if (shown.empty() || shown.back() != std::pair(pump.current, pump.progress))
            shown.emplace_back(pump.current, pump.progress);
    const std::vector<std::pair<std::string, float>> expected = {{"0/0", 0.0f},
                                                                 {"1/3", 1.0f / 3.0f * 100.0f},
                                                                 {"2/3", 2.0f / 3.0f * 100.0f},
                                                                 {"3/3", 100.0f}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(asked[1].current, "3/3");
    EXPECT_EQ(asked[1].progress, 100.0f);

    EXPECT_EQ(script.messages[1].title, "Vodadu - File Splitted");
    EXPECT_EQ(script.messages[1].style, styleinformation);
    EXPECT_EQ(script.messages[1].prompt,
              "Specified file splitted in 3 parts.\r\n\r\nBatch file 'data_file.bin.bat' created.");
    EXPECT_EQ(script.messages[2].title, "Vodadu - Option");
    EXPECT_EQ(script.messages[2].style, stylequestion);
    EXPECT_EQ(script.messages[2].prompt, "\r\n'DELETE' pieces after joinig ?' Click YES.");

    EXPECT_EQ(joinpieces(folder.path(), "part", 3), readfile(source));
    EXPECT_EQ(std::filesystem::file_size(folder / "part.2"), 3000000u - 2 * 1433600u);
    const std::string batch = readfile(folder / "data_file.bin.bat");
    EXPECT_NE(batch.find("\r\ncopy /b part.0 + part.1 + part.2 "
                         "\"%vodadu_into%data_file.bin.vodadu-join\" /y\r\n"),
              std::string::npos)
        << batch;
    EXPECT_NE(batch.find("del part.2\r\n"), std::string::npos) << batch;
    EXPECT_NE(batch.find("DEL \"data_file.bin.bat\"\r\n"), std::string::npos) << batch;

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
    window_input::typetext(window.splsize, "9");
    EXPECT_EQ(window.splsize.text(), "9");
}

TEST_F(WholeSplitTest, NumberModeWithFractionalPieceSizeAndNoDeleteLines) {
    const std::string source = makesource("src.bin", 1000);
    window_input::click(window.splnum);
    window.splnum.settext("3");
    window.openfile.settext(source);
    window.savefile.settext("p");
    script.messageanswers = {answeryes, answerok, answerno};
    clicksplit();

    ASSERT_EQ(script.messages.size(), 3u);
    EXPECT_EQ(script.messages[0].prompt,
              "File will be split in 3 parts.\r\n\r\nPart '0 to 1' of "
              "333Byte\r\nPart '2' of 333Byte\r\n\r\n         SPLIT...???");
    EXPECT_EQ(asked[0].label8, "0.977 KBytes");
    // 333.33... bytes a piece: the pieces end at 333, 667 and 1000.
    EXPECT_EQ(std::filesystem::file_size(folder / "p.0"), 333u);
    EXPECT_EQ(std::filesystem::file_size(folder / "p.1"), 334u);
    EXPECT_EQ(std::filesystem::file_size(folder / "p.2"), 333u);
    EXPECT_EQ(joinpieces(folder.path(), "p", 3), readfile(source));
    const std::string batch = readfile(folder / "src.bin.bat");
    EXPECT_NE(batch.find("\r\ncopy /b p.0 + p.1 + p.2 \"%vodadu_into%src.bin.vodadu-join\" /y\r\n"),
              std::string::npos)
        << batch;
    EXPECT_TRUE(batch.ends_with("\r\n@echo Joined 3 pieces into \"%vodadu_into%src.bin\".\r\n"));
    EXPECT_FALSE(window.splsize.locked()); // the reset returns to size mode
}

TEST_F(SplitTest, ARunPumpsAtMostOnceAFrameAndEndsOnTheLastPiece) {
    // 200 small pieces offer a pump after each; at the window's own pace they run at
    // least a frame apart.
    const std::string source = makesource("src.bin", 20480);
    window_input::click(window.splnum);
    window.splnum.settext("200");
    window.openfile.settext(source);
    window.savefile.settext("p");
    std::vector<std::chrono::steady_clock::time_point> pumps;
    script.whenpumped = [&] { pumps.push_back(std::chrono::steady_clock::now()); };
    std::string shownatdone;
    float barvalueatdone = 0;
    script.whenasked = [&](const MessageAsked& asked) {
        if (asked.title == "Vodadu - File Splitted") {
            shownatdone = window.current.caption();
            barvalueatdone = window.progress.Value();
        }
    };
    script.messageanswers = {answeryes, answerok, answerno};
    clicksplit();

    EXPECT_EQ(shownatdone, "200/200");
    EXPECT_EQ(barvalueatdone, 100.0f);
    for (std::size_t i = 1; i < pumps.size(); ++i)
        EXPECT_GE(pumps[i] - pumps[i - 1], window.pump_frame_length) << "pump " << i;
    EXPECT_EQ(joinpieces(folder.path(), "p", 200), readfile(source));
}

TEST_F(SplitTest, DeclinedConfirmationWritesNothingAndKeepsInputs) {
    const std::string source = makesource("src.bin", 5000);
    settings(source, "part", "2");
    script.messageanswers = {answerno};
    clicksplit();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].title, "Vodadu - Split Confirm");
    EXPECT_EQ(filenames(), std::vector<std::string>{"src.bin"});
    EXPECT_EQ(window.openfile.text(), source);
    EXPECT_EQ(window.savefile.text(), "part");
    EXPECT_EQ(window.splsize.text(), "2");
    EXPECT_EQ(window.Label8.caption(), "4.883 KBytes");
}

namespace {

struct RefusalCase {
    const char* what;
    const char* size;
    std::size_t sourcelength; // 0: no source path typed
    std::string message;
    std::vector<const char*> marked;
    const char* focus; // nullptr: the focus stays where it was
    std::string label8;
};

const RefusalCase refusals[] = {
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
    const toolkit::TextBox& boxnamed(const std::string& name) const {
        for (const toolkit::TextBox* box : {&window.splsize, &window.openfile, &window.savefile})
            if (box->name() == name)
                return *box;
        ADD_FAILURE() << "no box " << name;
        return window.splnum;
    }
};

TEST_F(RefusalTest, RefusalsShowTheirMessageThenMarkAndFocus) {
    for (const RefusalCase& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        script.messages.clear();
        const std::string source =
            refusal.sourcelength ? makesource("src.bin", refusal.sourcelength) : std::string();
        settings(source, "part", refusal.size);
        window.Label8.setcaption("No File Selected");
        window.cmddoit.setfocus();
        // The marks must not be there yet while the message is shown.
        std::vector<Colour> colourswhenasked;
        script.whenasked = [&](const MessageAsked&) {
            colourswhenasked = {window.splsize.backcolour(), window.openfile.backcolour()};
        };
        clicksplit();
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(script.messages[0].prompt, refusal.message);
        EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
        EXPECT_EQ(script.messages[0].style, styleerror);
        EXPECT_EQ(colourswhenasked, std::vector<Colour>(2, windowbackground));
        for (const char* name : {"splsize", "openfile", "savefile"}) {
            const bool marked = std::find_if(refusal.marked.begin(), refusal.marked.end(),
                                             [&](const char* m) { return !strcmp(m, name); }) !=
                                refusal.marked.end();
            EXPECT_EQ(boxnamed(name).backcolour(), marked ? attention : windowbackground) << name;
        }
        EXPECT_EQ(focused(), &boxnamed(refusal.focus)) << refusal.focus;
        EXPECT_EQ(window.Label8.caption(), refusal.label8);
    }
}

TEST_F(SplitTest, TooSmallPiecesMarkNothingAndMoveNoFocus) {
    window_input::click(window.splnum);
    window.splnum.settext("2");
    window.openfile.settext(makesource("src.bin", 150));
    window.savefile.settext("part");
    window.cmddoit.setfocus();
    clicksplit();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt, "A file can not be split in parts less than 100 bytes."
                                         "\r\nSPLITTING CAN NOT BE DONE.");
    EXPECT_EQ(window.Label8.caption(), "0.146 KBytes");
    for (const TextBox* box : {&window.splnum, &window.openfile, &window.savefile})
        EXPECT_EQ(box->backcolour(), windowbackground) << box->name();
    EXPECT_EQ(focused(), &window.cmddoit);
}

TEST_F(SplitTest, TooManyPiecesInSizeModeMarkTheLockedNumberBoxUntilAModeClick) {
    const std::string source = makesource("src.bin", 300 * 1024);
    settings(source, "part", "1");
    clicksplit();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt,
              "A file can not be splitted into more than 200 parts.\r\nSPLITTING CAN NOT BE DONE.");
    EXPECT_EQ(window.splnum.backcolour(), attention);
    EXPECT_EQ(focused(), &window.splnum);

    // The next Split clears only unlocked boxes; a declined split leaves the mark.
    window.splsize.settext("100");
    script.messageanswers = {answerno};
    clicksplit();
    EXPECT_EQ(script.messages.back().title, "Vodadu - Split Confirm");
    EXPECT_EQ(window.splnum.backcolour(), attention);
    window_input::click(window.splsize);
    EXPECT_EQ(window.splnum.backcolour(), buttonface);
}

TEST_F(SplitTest, MissingSourceQuotesThePathAsTypedAndMarksIt) {
    settings(" nowhere\\no such.bin", "part", "1400");
    clicksplit();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt,
              "File ' nowhere\\no such.bin' not found or some unexpected error.");
    EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
    EXPECT_EQ(script.messages[0].style, styleerror);
    EXPECT_EQ(window.openfile.backcolour(), attention);
    EXPECT_EQ(focused(), &window.openfile);
    EXPECT_EQ(window.Label8.caption(), "No File Selected");
}

TEST_F(SplitTest, FailingDeleteLinesAreTheGeneralFailureAndSkipTheReset) {
    const std::string source = makesource("src.bin", 5000);
    settings(source, "part", "2");
    script.messageanswers = {answeryes, answerok, answeryes};
    // The batch file becomes a folder before the delete lines are added.
    script.whenasked = [&](const MessageAsked& asked) {
        if (asked.title == "Vodadu - Option") {
            std::filesystem::remove(folder / "src.bin.bat");
            std::filesystem::create_directory(folder / "src.bin.bat");
        }
    };
    clicksplit();
    ASSERT_EQ(script.messages.size(), 4u);
    EXPECT_EQ(script.messages[3].prompt,
              "File '" + source + "' not found or some unexpected error.");
    EXPECT_EQ(window.openfile.backcolour(), attention);
    EXPECT_EQ(window.openfile.text(), source);
    EXPECT_EQ(window.savefile.text(), "part");
    EXPECT_EQ(window.current.caption(), "3/3");
    EXPECT_EQ(window.progress.Value(), 100.0f);
}

TEST_F(SplitTest, SevereFailureOfTheRunShowsItsMessageAndEndsTheProgram) {
    const std::string source = makesource("src.bin", 5000);
    // A folder where the second piece must go: the piece cannot be created.
    std::filesystem::create_directory(folder / "part.1");
    settings(source, "part", "2");
    script.messageanswers = {answeryes};
    script.whenasked = [](const MessageAsked& asked) {
        std::fprintf(stderr, "[%s] %s\n", asked.title.c_str(), asked.prompt.c_str());
    };
    EXPECT_EXIT(clicksplit(), testing::ExitedWithCode(1),
                "\\[Vodadu - Severe Error\\] Unexpected Error while splitting\\. Application will "
                "close\\.");
}

TEST_F(SplitTest, SplitDuringARunStartsNothingAndTheRunKeepsItsFolder) {
    const std::string source = makesource("src.bin", 5000);
    TempFolder elsewhere;
    writefile(elsewhere / "other.bin", "x");
    settings(source, "part", "2");
    script.messageanswers = {answeryes, answerok, answeryes};
    script.fileanswers = {utf8_from_path(elsewhere / "other.bin")};
    window.pump_frame_length = std::chrono::milliseconds(0);
    int clicks = 0;
    script.whenpumped = [&] {
        if (clicks++ == 0) {
            // A Browse that moves the current folder, then a second Split, mid-run.
            window_input::click(window.cmdopen);
            clicksplit();
        }
    };
    clicksplit();
    ASSERT_GE(clicks, 1);
    ASSERT_EQ(script.messages.size(), 3u) << script.messages.back().title;
    EXPECT_EQ(script.messages[0].title, "Vodadu - Split Confirm");
    EXPECT_EQ(script.messages[1].prompt,
              "Specified file splitted in 3 parts.\r\n\r\nBatch file 'src.bin.bat' created.");
    EXPECT_EQ(std::filesystem::current_path(), elsewhere.path());
    EXPECT_EQ(joinpieces(folder.path(), "part", 3), readfile(source));
    EXPECT_NE(readfile(folder / "src.bin.bat").find("del part.2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "part.0"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "src.bin.bat"));
}
