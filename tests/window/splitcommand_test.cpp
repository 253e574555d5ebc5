// The Split command from the window: whole splits in both modes, a declined confirmation,
// refusals with their marks, failures, and a Split clicked during a run.
#include "splitfixture.h"

#include "window/toolkit.h"
#include "window/toolkitdialogs.h"

#include <QApplication>
#include <csignal>
#include <sys/resource.h>

using namespace toolkit;

namespace {

struct Moment {
    QString current;
    float progress;
    QString label8;
};

} // namespace

class WholeSplitTest : public SplitTest {
protected:
    // Records the progress shown at every pass of the event pump and every message box.
    void SetUp() override {
        SplitTest::SetUp();
        // Every pump the run offers runs, so that each piece's state is seen.
        window->pump_frame_length = std::chrono::milliseconds(0);
        script.whenpumped = [this] { pumps.push_back(now()); };
        script.whenasked = [this](const MessageAsked&) { asked.push_back(now()); };
    }

    Moment now() const {
        return {label("current")->text(), find<ProgressBar>("progress")->Value(),
                label("Label8")->text()};
    }

    std::vector<Moment> pumps, asked;
};

TEST_F(WholeSplitTest, SizeModeSplitsShowsProgressWritesBatchAndResets) {
    const QString source = makesource("data file.bin", 3000000);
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
    std::vector<std::pair<QString, float>> shown;
    for (const Moment& pump : pumps)
        if (shown.empty() || shown.back() != std::pair(pump.current, pump.progress))
            shown.emplace_back(pump.current, pump.progress);
    const std::vector<std::pair<QString, float>> expected = {{"0/0", 0.0f},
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

    EXPECT_EQ(joinpieces(folder.path(), "part", 3), readfile(source.toStdString()));
    EXPECT_EQ(std::filesystem::file_size(folder / "part.2"), 3000000u - 2 * 1433600u);
    const std::string batch = readfile(folder / "data_file.bin.bat");
    EXPECT_NE(batch.find("\r\ncopy /b part.0 + part.1 + part.2 data_file.bin\r\n"),
              std::string::npos)
        << batch;
    EXPECT_NE(batch.find("del part.2\r\n"), std::string::npos) << batch;
    EXPECT_NE(batch.find("DEL \"data_file.bin.bat\"\r\n"), std::string::npos) << batch;

    EXPECT_FALSE(box("splsize")->locked());
    EXPECT_TRUE(box("splnum")->locked());
    EXPECT_EQ(box("splsize")->text(), "1400");
    EXPECT_EQ(box("openfile")->text(), "");
    EXPECT_EQ(box("savefile")->text(), "");
    EXPECT_EQ(now().progress, 0.0f);
    EXPECT_EQ(now().current, "0/0");
    EXPECT_EQ(now().label8, "No File Selected");
    EXPECT_EQ(window->focusWidget(), box("splsize"));
}

TEST_F(WholeSplitTest, NumberModeWithFractionalPieceSizeAndNoDeleteLines) {
    const QString source = makesource("src.bin", 1000);
    QTest::mouseClick(box("splnum"), Qt::LeftButton);
    box("splnum")->setText("3");
    box("openfile")->setText(source);
    box("savefile")->setText("p");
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
    EXPECT_EQ(joinpieces(folder.path(), "p", 3), readfile(source.toStdString()));
    EXPECT_TRUE(
        readfile(folder / "src.bin.bat").ends_with("\r\ncopy /b p.0 + p.1 + p.2 src.bin\r\n"));
    EXPECT_FALSE(box("splsize")->locked()); // the reset returns to size mode
}

TEST_F(SplitTest, ARunPumpsAtMostOnceAFrameAndEndsOnTheLastPiece) {
    // 200 small pieces offer a pump after each; at the window's own pace they run at
    // least a frame apart.
    const QString source = makesource("src.bin", 20480);
    QTest::mouseClick(box("splnum"), Qt::LeftButton);
    box("splnum")->setText("200");
    box("openfile")->setText(source);
    box("savefile")->setText("p");
    std::vector<std::chrono::steady_clock::time_point> pumps;
    script.whenpumped = [&] { pumps.push_back(std::chrono::steady_clock::now()); };
    QString shownatdone;
    float barvalueatdone = 0;
    script.whenasked = [&](const MessageAsked& asked) {
        if (asked.title == "Vodadu - File Splitted") {
            shownatdone = label("current")->text();
            barvalueatdone = find<ProgressBar>("progress")->Value();
        }
    };
    script.messageanswers = {answeryes, answerok, answerno};
    clicksplit();

    EXPECT_EQ(shownatdone, "200/200");
    EXPECT_EQ(barvalueatdone, 100.0f);
    for (std::size_t i = 1; i < pumps.size(); ++i)
        EXPECT_GE(pumps[i] - pumps[i - 1], window->pump_frame_length) << "pump " << i;
    EXPECT_EQ(joinpieces(folder.path(), "p", 200), readfile(source.toStdString()));
}

TEST_F(SplitTest, DeclinedConfirmationWritesNothingAndKeepsInputs) {
    const QString source = makesource("src.bin", 5000);
    settings(source, "part", "2");
    script.messageanswers = {answerno};
    clicksplit();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].title, "Vodadu - Split Confirm");
    EXPECT_EQ(filenames(), std::vector<std::string>{"src.bin"});
    EXPECT_EQ(box("openfile")->text(), source);
    EXPECT_EQ(box("savefile")->text(), "part");
    EXPECT_EQ(box("splsize")->text(), "2");
    EXPECT_EQ(label("Label8")->text(), "4.883 KBytes");
}

namespace {

struct RefusalCase {
    const char* what;
    const char* size;
    std::size_t sourcelength; // 0: no source path typed
    QString message;
    std::vector<const char*> marked;
    const char* focus; // nullptr: the focus stays where it was
    QString label8;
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

TEST_F(SplitTest, RefusalsShowTheirMessageThenMarkAndFocus) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const RefusalCase& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        script.messages.clear();
        const QString source =
            refusal.sourcelength ? makesource("src.bin", refusal.sourcelength) : QString();
        settings(source, "part", refusal.size);
        label("Label8")->setText("No File Selected");
        button("cmddoit")->setFocus();
        // The marks must not be there yet while the message is shown.
        std::vector<Colour> colourswhenasked;
        script.whenasked = [&](const MessageAsked&) {
            colourswhenasked = {box("splsize")->backcolour(), box("openfile")->backcolour()};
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
            EXPECT_EQ(box(name)->backcolour(), marked ? attention : windowbackground) << name;
        }
        EXPECT_EQ(QApplication::focusWidget(), find<QWidget>(refusal.focus));
        EXPECT_EQ(label("Label8")->text(), refusal.label8);
    }
}

TEST_F(SplitTest, TooSmallPiecesMarkNothingAndMoveNoFocus) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(box("splnum"), Qt::LeftButton);
    box("splnum")->setText("2");
    box("openfile")->setText(makesource("src.bin", 150));
    box("savefile")->setText("part");
    button("cmddoit")->setFocus();
    clicksplit();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt, "A file can not be split in parts less than 100 bytes."
                                         "\r\nSPLITTING CAN NOT BE DONE.");
    EXPECT_EQ(label("Label8")->text(), "0.146 KBytes");
    for (const char* name : {"splnum", "openfile", "savefile"})
        EXPECT_EQ(box(name)->backcolour(), windowbackground) << name;
    EXPECT_EQ(QApplication::focusWidget(), button("cmddoit"));
}

TEST_F(SplitTest, TooManyPiecesInSizeModeMarkTheLockedNumberBoxUntilAModeClick) {
    const QString source = makesource("src.bin", 300 * 1024);
    settings(source, "part", "1");
    clicksplit();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt,
              "A file can not be splitted into more than 200 parts.\r\nSPLITTING CAN NOT BE DONE.");
    EXPECT_EQ(box("splnum")->backcolour(), attention);
    EXPECT_EQ(window->focusWidget(), box("splnum"));

    // The next Split clears only unlocked boxes; a declined split leaves the mark.
    box("splsize")->setText("100");
    script.messageanswers = {answerno};
    clicksplit();
    EXPECT_EQ(script.messages.back().title, "Vodadu - Split Confirm");
    EXPECT_EQ(box("splnum")->backcolour(), attention);
    QTest::mouseClick(box("splsize"), Qt::LeftButton);
    EXPECT_EQ(box("splnum")->backcolour(), buttonface);
}

TEST_F(SplitTest, MissingSourceQuotesThePathAsTypedAndMarksIt) {
    settings(" nowhere\\no such.bin", "part", "1400");
    clicksplit();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt,
              "File ' nowhere\\no such.bin' not found or some unexpected error.");
    EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
    EXPECT_EQ(script.messages[0].style, styleerror);
    EXPECT_EQ(box("openfile")->backcolour(), attention);
    EXPECT_EQ(window->focusWidget(), box("openfile"));
    EXPECT_EQ(label("Label8")->text(), "No File Selected");
}

TEST_F(SplitTest, FailingDeleteLinesAreTheGeneralFailureAndSkipTheReset) {
    const QString source = makesource("src.bin", 5000);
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
    EXPECT_EQ(box("openfile")->backcolour(), attention);
    EXPECT_EQ(box("openfile")->text(), source);
    EXPECT_EQ(box("savefile")->text(), "part");
    EXPECT_EQ(label("current")->text(), "3/3");
    EXPECT_EQ(find<ProgressBar>("progress")->Value(), 100.0f);
}

TEST_F(SplitTest, DeleteLinesThatCannotBeWrittenWholeLeaveTheOneLineBatch) {
    const QString source = makesource("src.bin", 5000);
    settings(source, "part", "2");
    script.messageanswers = {answeryes, answerok, answeryes};
    // A file-size limit that the one-line batch file is within and the whole one is not.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto oldxfsz = std::signal(SIGXFSZ, SIG_IGN);
    std::string oneline;
    script.whenasked = [&](const MessageAsked& asked) {
        if (asked.title != "Vodadu - Option")
            return;
        oneline = readfile(folder / "src.bin.bat");
        struct rlimit small = limit;
        small.rlim_cur = oneline.size() + 20;
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    clicksplit();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldxfsz);
    ASSERT_EQ(script.messages.size(), 4u);
    EXPECT_EQ(script.messages[1].title, "Vodadu - File Splitted");
    EXPECT_EQ(script.messages[3].title, "Vodadu - Error");
    EXPECT_EQ(script.messages[3].prompt,
              "File '" + source + "' not found or some unexpected error.");
    EXPECT_EQ(oneline, "@pushd \"%~dp0\"\r\n"
                       "@if exist \"src.bin\" (echo \"src.bin\" exists already: nothing was "
                       "joined.& goto :eof)\r\n"
                       "copy /b part.0 + part.1 + part.2 src.bin\r\n");
    EXPECT_EQ(readfile(folder / "src.bin.bat"), oneline);
    EXPECT_EQ(filenames(), (std::vector<std::string>{"part.0", "part.1", "part.2", "src.bin",
                                                     "src.bin.bat", "src.bin.sh"}));
    EXPECT_EQ(box("openfile")->text(), source);
}

TEST_F(SplitTest, SevereFailureOfTheRunShowsItsMessageAndEndsTheProgram) {
    const QString source = makesource("src.bin", 5000);
    // A folder where the second piece must go: the piece cannot be created.
    std::filesystem::create_directory(folder / "part.1");
    settings(source, "part", "2");
    script.messageanswers = {answeryes};
    script.whenasked = [](const MessageAsked& asked) {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(asked.title), qPrintable(asked.prompt));
    };
    EXPECT_EXIT(clicksplit(), testing::ExitedWithCode(1),
                "\\[Vodadu - Severe Error\\] Unexpected Error while splitting\\. Application will "
                "close\\.");
}

TEST_F(SplitTest, SplitDuringARunStartsNothingAndTheRunKeepsItsFolder) {
    const QString source = makesource("src.bin", 5000);
    TempFolder elsewhere;
    writefile(elsewhere / "other.bin", "x");
    settings(source, "part", "2");
    script.messageanswers = {answeryes, answerok, answeryes};
    script.fileanswers = {QString::fromStdString((elsewhere / "other.bin").string())};
    window->pump_frame_length = std::chrono::milliseconds(0);
    int clicks = 0;
    script.whenpumped = [&] {
        if (clicks++ == 0) {
            // A Browse that moves the current folder, then a second Split, mid-run.
            QTest::mouseClick(button("cmdopen"), Qt::LeftButton);
            clicksplit();
        }
    };
    clicksplit();
    ASSERT_GE(clicks, 1);
    ASSERT_EQ(script.messages.size(), 3u) << script.messages.back().title.toStdString();
    EXPECT_EQ(script.messages[0].title, "Vodadu - Split Confirm");
    EXPECT_EQ(script.messages[1].prompt,
              "Specified file splitted in 3 parts.\r\n\r\nBatch file 'src.bin.bat' created.");
    EXPECT_EQ(std::filesystem::current_path(), elsewhere.path());
    EXPECT_EQ(joinpieces(folder.path(), "part", 3), readfile(source.toStdString()));
    EXPECT_NE(readfile(folder / "src.bin.bat").find("del part.2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "part.0"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "src.bin.bat"));
}
