// A source chosen without the Browse dialog: a file dropped on the window and the file
// named on the command line do what choosing it in Browse does; a start file that cannot
// be read changes nothing.
#include "splitfixture.h"

#include "window/filecommands.h"
#include "window/toolkitdialogs.h"

#include <fstream>

namespace {

std::string pathof(const std::filesystem::path& path) {
    return utf8_from_path(path);
}

} // namespace

class SourceChoiceTest : public SourceFolderTest {
protected:
    void expectchosen(const std::string& path, const std::string& label, const std::string& name) {
        EXPECT_EQ(window.openfile.text(), path);
        EXPECT_EQ(window.Label8.caption(), label);
        EXPECT_EQ(window.savefile.text(), name);
        EXPECT_EQ(window.openfile.backcolour(), toolkit::windowbackground);
        EXPECT_EQ(std::filesystem::current_path(), folder / "data");
        EXPECT_EQ(window.opnsav.FileName, "");
    }
};

TEST_F(SourceChoiceTest, ADroppedFileIsChosenAsByBrowse) {
    window.openfile.settext("typed before");
    window.openfile.setbackcolour(toolkit::attention);
    window_input::dropfile(window.form, film);
    expectchosen(film, "Size is : 1.1MB", "my film.avi");
    EXPECT_TRUE(script.dialogs.empty());
}

TEST_F(SourceChoiceTest, TheStartFileIsChosenAsByBrowse) {
    open_start_file(window, film);
    expectchosen(film, "Size is : 1.1MB", "my film.avi");
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(SourceChoiceTest, ARelativeStartFileIsTakenFromTheCurrentFolder) {
    open_start_file(window, "data/my film.avi");
    expectchosen(film, "Size is : 1.1MB", "my film.avi");
}

TEST_F(SourceChoiceTest, AStartFileThatCannotBeReadBringsTheSplitFailureAndNothingElse) {
    const std::filesystem::path locked = folder / "data" / "locked.bin";
    writefile(locked, "x");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const bool rootreads = std::ifstream(locked).is_open();
    for (const std::string& path :
         {pathof(folder / "none.bin"), pathof(folder / "data"), pathof(locked)}) {
        if (path == pathof(locked) && rootreads)
            continue;
        SCOPED_TRACE(path);
        script.messages.clear();
        open_start_file(window, path);
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(script.messages[0].prompt,
                  "File '" + path + "' not found or some unexpected error.");
        EXPECT_EQ(script.messages[0].style, toolkit::styleerror);
        EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
        EXPECT_EQ(window.openfile.text(), "");
        EXPECT_EQ(window.savefile.text(), "");
        EXPECT_EQ(window.Label8.caption(), "No File Selected");
        EXPECT_EQ(std::filesystem::current_path(), folder.path());
    }
}
