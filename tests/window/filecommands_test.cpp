// Browse and Save through the shared dialog, with their FileName quirks and the current
// folder, and the Help and About texts.
#include "splitfixture.h"

#include "engine/sizetext.h"
#include "window/toolkit.h"
#include "window/toolkitdialogs.h"

using namespace toolkit;

namespace {

QString pathof(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

class FileCommandsTest : public SplitTest {
protected:
    void SetUp() override {
        SplitTest::SetUp();
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "out");
        writefile(folder / "data" / "my film.avi", randombytes(1153024));
    }

    void browse() { QTest::mouseClick(button("cmdopen"), Qt::LeftButton); }
    void save() { QTest::mouseClick(button("cmdsave"), Qt::LeftButton); }
};

TEST_F(FileCommandsTest, BrowseFillsSourceSizeAndPiecesNameAndMovesTheFolder) {
    box("openfile")->setbackcolour(attention);
    box("savefile")->setText("old");
    script.fileanswers = {pathof(folder / "data" / "my film.avi")};
    browse();
    ASSERT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.dialogs[0].title, "Vodadu - Select file to split...");
    EXPECT_EQ(script.dialogs[0].action, actionopen);
    EXPECT_EQ(script.dialogs[0].presetname, "");
    EXPECT_EQ(box("openfile")->text(), pathof(folder / "data" / "my film.avi"));
    EXPECT_EQ(label("Label8")->text(), "Size is : 1.1MB");
    EXPECT_EQ(box("savefile")->text(), "my film.avi");
    EXPECT_EQ(std::filesystem::current_path(), folder / "data");
    EXPECT_EQ(box("openfile")->backcolour(), windowbackground);
    EXPECT_EQ(window->opnsav.FileName, "");
}

TEST_F(FileCommandsTest, BrowseShowsTheSizeOfASourceOf2GiBAndMore) {
    const std::filesystem::path big = folder / "data" / "stick.iso";
    writefile(big, "");
    std::filesystem::resize_file(big, 3ull << 30);
    script.fileanswers = {pathof(big)};
    browse();
    EXPECT_EQ(label("Label8")->text(), "Size is : 3GB");
    EXPECT_EQ(box("savefile")->text(), "stick.iso");
}

TEST_F(FileCommandsTest, CancelledFirstBrowseEmptiesSourceAndKeepsPiecesName) {
    box("openfile")->setText("previous");
    box("savefile")->setText("kept");
    label("Label8")->setText("Size is : 5Byte");
    browse();
    ASSERT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(box("openfile")->text(), "");
    EXPECT_EQ(box("savefile")->text(), "kept");
    EXPECT_EQ(label("Label8")->text(), "No File Selected");
    EXPECT_EQ(std::filesystem::current_path(), folder.path());
}

TEST_F(FileCommandsTest, SaveTakesTheFullPathLeavesABlankAndMovesTheFolder) {
    script.fileanswers = {pathof(folder / "data" / "my film.avi"),
                          pathof(folder / "out" / "piece")};
    browse();
    box("savefile")->setbackcolour(attention);
    save();
    ASSERT_EQ(script.dialogs.size(), 2u);
    EXPECT_EQ(script.dialogs[1].title, "Vodadu - Save splitted files as...");
    EXPECT_EQ(script.dialogs[1].action, actionsave);
    EXPECT_EQ(script.dialogs[1].presetname, "");
    EXPECT_EQ(box("savefile")->text(), pathof(folder / "out" / "piece"));
    EXPECT_EQ(box("savefile")->backcolour(), windowbackground);
    EXPECT_EQ(window->opnsav.FileName, " ");
    // Browse's results stay; only the folder moves.
    EXPECT_EQ(box("openfile")->text(), pathof(folder / "data" / "my film.avi"));
    EXPECT_EQ(label("Label8")->text(), "Size is : 1.1MB");
    EXPECT_EQ(std::filesystem::current_path(), folder / "out");
}

TEST_F(FileCommandsTest, DialogsCancelledAfterASaveHandBackTheBlank) {
    script.fileanswers = {pathof(folder / "out" / "piece")};
    save();
    save(); // cancelled
    EXPECT_EQ(script.dialogs[1].presetname, " ");
    EXPECT_EQ(box("savefile")->text(), " ");
    browse(); // cancelled
    EXPECT_EQ(box("openfile")->text(), " ");
    EXPECT_EQ(box("savefile")->text(), " ");
    EXPECT_EQ(label("Label8")->text(), "No File Selected");
    EXPECT_EQ(window->opnsav.FileName, "");
}

TEST_F(FileCommandsTest, ABlankPiecesNameFromACancelledSaveGivesPiecesNamedUnderscore) {
    script.fileanswers = {pathof(folder / "out" / "piece")};
    save();
    save(); // cancelled: savefile holds " "
    box("openfile")->setText(pathof(folder / "data" / "my film.avi"));
    box("splsize")->setText("600");
    script.messageanswers = {answeryes, answerok, answerno};
    QTest::mouseClick(button("cmddoit"), Qt::LeftButton);
    ASSERT_EQ(script.messages.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "_.0"));
    EXPECT_TRUE(readfile(folder / "out" / "my_film.avi.bat")
                    .ends_with("\r\ncopy /b _.0 + _.1 my_film.avi\r\n"));
}

TEST_F(FileCommandsTest, BrowseAfterSaveReplacesPiecesNameAndFolder) {
    script.fileanswers = {pathof(folder / "out" / "piece"),
                          pathof(folder / "data" / "my film.avi")};
    save();
    browse();
    EXPECT_EQ(script.dialogs[1].presetname, " ");
    EXPECT_EQ(box("savefile")->text(), "my film.avi");
    EXPECT_EQ(std::filesystem::current_path(), folder / "data");
}

class MessageTextTest : public WindowTest {
protected:
    // Clicks the button; expects one information box with that title and gives its lines.
    QStringList shownlines(const char* name, const QString& title) {
        QTest::mouseClick(button(name), Qt::LeftButton);
        EXPECT_EQ(script.messages.size(), 1u);
        if (script.messages.empty())
            return {};
        EXPECT_EQ(script.messages[0].title, title);
        EXPECT_EQ(script.messages[0].style, styleinformation);
        return script.messages[0].prompt.split("\r\n");
    }

    toolkit::ScriptedAnswers script;
};

TEST_F(MessageTextTest, HelpShowsItsThirteenLines) {
    const QStringList lines = shownlines("cmdhelp", "HELP - Vodadu ");
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.count(""), 5);
    EXPECT_EQ(lines[0], " HELP - Vodadu");
    EXPECT_EQ(lines[6],
              "3. Specify size for 'Pieces' to split or Specify number of 'Pieces' to split. ");
    EXPECT_EQ(lines[11], "1. Plase all 'Pieces' and '.bat'in a folder.");
    EXPECT_EQ(lines[12], "2. Click on '.bat' file to join the files.");
}

TEST_F(MessageTextTest, AboutShowsItsNineLines) {
    const QStringList lines = shownlines("cmdabout", "Vodadu - About");
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.count(" "), 3);
    EXPECT_EQ(lines[0], "Vodadu - Version 1.0");
    EXPECT_EQ(lines[2], "  ");
    EXPECT_TRUE(lines[5].startsWith("email :- ")) << lines[5].toStdString();
    EXPECT_EQ(lines[8], "For 'bug' reporting feel free to mail.");
}
