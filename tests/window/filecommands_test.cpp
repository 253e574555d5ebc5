// Browse and Save through the shared dialog, with their FileName quirks and the current
// folder, and the Help and About texts.
#include "splitfixture.h"

#include "window/toolkitdialogs.h"

using namespace toolkit;

namespace {

std::string pathof(const std::filesystem::path& path) {
    return utf8_from_path(path);
}

// Takes a message's prompt; gives its lines.
std::vector<std::string> linesof(const std::string& prompt) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = prompt.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(prompt.substr(start, end - start));
    lines.push_back(prompt.substr(start));
    return lines;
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

    void browse() { window_input::click(window.cmdopen); }
    void save() { window_input::click(window.cmdsave); }
};

TEST_F(FileCommandsTest, BrowseFillsSourceSizeAndPiecesNameAndMovesTheFolder) {
    window.openfile.setbackcolour(attention);
    window.savefile.settext("old");
    script.fileanswers = {pathof(folder / "data" / "my film.avi")};
    browse();
    ASSERT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.dialogs[0].title, "Vodadu - Select file to split...");
    EXPECT_EQ(script.dialogs[0].action, actionopen);
    EXPECT_EQ(script.dialogs[0].presetname, "");
    EXPECT_EQ(window.openfile.text(), pathof(folder / "data" / "my film.avi"));
    EXPECT_EQ(window.Label8.caption(), "Size is : 1.1MB");
    EXPECT_EQ(window.savefile.text(), "my film.avi");
    EXPECT_EQ(std::filesystem::current_path(), folder / "data");
    EXPECT_EQ(window.openfile.backcolour(), windowbackground);
    EXPECT_EQ(window.opnsav.FileName, "");
}

TEST_F(FileCommandsTest, BrowseShowsTheSizeOfASourceOf2GiBAndMore) {
    const std::filesystem::path big = folder / "data" / "stick.iso";
    writefile(big, "");
    std::filesystem::resize_file(big, 3ull << 30);
    script.fileanswers = {pathof(big)};
    browse();
    EXPECT_EQ(window.Label8.caption(), "Size is : 3GB");
    EXPECT_EQ(window.savefile.text(), "stick.iso");
}

TEST_F(FileCommandsTest, CancelledFirstBrowseEmptiesSourceAndKeepsPiecesName) {
    window.openfile.settext("previous");
    window.savefile.settext("kept");
    window.Label8.setcaption("Size is : 5Byte");
    browse();
    ASSERT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(window.openfile.text(), "");
    EXPECT_EQ(window.savefile.text(), "kept");
    EXPECT_EQ(window.Label8.caption(), "No File Selected");
    EXPECT_EQ(std::filesystem::current_path(), folder.path());
}

TEST_F(FileCommandsTest, SaveTakesTheFullPathLeavesABlankAndMovesTheFolder) {
    script.fileanswers = {pathof(folder / "data" / "my film.avi"),
                          pathof(folder / "out" / "piece")};
    browse();
    window.savefile.setbackcolour(attention);
    save();
    ASSERT_EQ(script.dialogs.size(), 2u);
    EXPECT_EQ(script.dialogs[1].title, "Vodadu - Save splitted files as...");
    EXPECT_EQ(script.dialogs[1].action, actionsave);
    EXPECT_EQ(script.dialogs[1].presetname, "");
    EXPECT_EQ(window.savefile.text(), pathof(folder / "out" / "piece"));
    EXPECT_EQ(window.savefile.backcolour(), windowbackground);
    EXPECT_EQ(window.opnsav.FileName, " ");
    // Browse's results stay; only the folder moves.
    EXPECT_EQ(window.openfile.text(), pathof(folder / "data" / "my film.avi"));
    EXPECT_EQ(window.Label8.caption(), "Size is : 1.1MB");
    EXPECT_EQ(std::filesystem::current_path(), folder / "out");
}

TEST_F(FileCommandsTest, DialogsCancelledAfterASaveHandBackTheBlank) {
    script.fileanswers = {pathof(folder / "out" / "piece")};
    save();
    save(); // cancelled
    EXPECT_EQ(script.dialogs[1].presetname, " ");
    EXPECT_EQ(window.savefile.text(), " ");
    browse(); // cancelled
    EXPECT_EQ(window.openfile.text(), " ");
    EXPECT_EQ(window.savefile.text(), " ");
    EXPECT_EQ(window.Label8.caption(), "No File Selected");
    EXPECT_EQ(window.opnsav.FileName, "");
}

TEST_F(FileCommandsTest, ABlankPiecesNameFromACancelledSaveGivesPiecesNamedUnderscore) {
    script.fileanswers = {pathof(folder / "out" / "piece")};
    save();
    save(); // cancelled: savefile holds " "
    window.openfile.settext(pathof(folder / "data" / "my film.avi"));
    window.splsize.settext("600");
    script.messageanswers = {answeryes, answerok, answerno};
    window_input::click(window.cmddoit);
    ASSERT_EQ(script.messages.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "_.0"));
    const std::string batch = readfile(folder / "out" / "my_film.avi.bat");
    EXPECT_NE(batch.find("\r\ncopy /b _.0 + _.1 \"%vodadu_into%my_film.avi.vodadu-join\" /y\r\n"),
              std::string::npos)
        << batch;
    EXPECT_TRUE(
        batch.ends_with("\r\n@echo Joined 2 pieces into \"%vodadu_into%my_film.avi\".\r\n"));
}

TEST_F(FileCommandsTest, BrowseAfterSaveReplacesPiecesNameAndFolder) {
    script.fileanswers = {pathof(folder / "out" / "piece"),
                          pathof(folder / "data" / "my film.avi")};
    save();
    browse();
    EXPECT_EQ(script.dialogs[1].presetname, " ");
    EXPECT_EQ(window.savefile.text(), "my film.avi");
    EXPECT_EQ(std::filesystem::current_path(), folder / "data");
}

class MessageTextTest : public WindowTest {
protected:
    // Clicks the button; expects one information box with that title and gives its lines.
    std::vector<std::string> shownlines(const toolkit::Button& button, const std::string& title) {
        window_input::click(button);
        EXPECT_EQ(script.messages.size(), 1u);
        if (script.messages.empty())
            return {};
        EXPECT_EQ(script.messages[0].title, title);
        EXPECT_EQ(script.messages[0].style, styleinformation);
        return linesof(script.messages[0].prompt);
    }

    toolkit::ScriptedAnswers script;
};

TEST_F(MessageTextTest, HelpShowsItsThirteenLines) {
    const std::vector<std::string> lines = shownlines(window.cmdhelp, "HELP - Vodadu ");
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 5);
    EXPECT_EQ(lines[0], " HELP - Vodadu");
    EXPECT_EQ(lines[6],
              "3. Specify size for 'Pieces' to split or Specify number of 'Pieces' to split. ");
    EXPECT_EQ(lines[11], "1. Plase all 'Pieces' and '.bat'in a folder.");
    EXPECT_EQ(lines[12], "2. Click on '.bat' file to join the files.");
}

TEST_F(MessageTextTest, AboutShowsItsNineLines) {
    const std::vector<std::string> lines = shownlines(window.cmdabout, "Vodadu - About");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " "), 3);
    EXPECT_EQ(lines[0], "Vodadu - Version 1.0");
    EXPECT_EQ(lines[2], "  ");
    EXPECT_EQ(lines[5].rfind("email :- ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[8], "For 'bug' reporting feel free to mail.");
}
