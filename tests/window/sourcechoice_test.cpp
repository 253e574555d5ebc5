// A source chosen without the Browse dialog: a file dropped on the window and the file
// named on the command line do what choosing it in Browse does; a start file that cannot
// be read changes nothing.
#include "splitfixture.h"

#include "window/filecommands.h"
#include "window/toolkitdialogs.h"

#include <fstream>

namespace {

// The window's text boxes and messages hold paths as UTF-8 text, so a path built with
// std::filesystem goes through here before it is passed in or compared.
std::string path_of(const std::filesystem::path& path) {
    return utf8_from_path(path);
}

} // namespace

class SourceChoiceTest : public SourceFolderTest {
protected:
    // The state a chosen source must leave: its path, its size, its bare name as the piece name,
    // no mark on the source box, and the source's own folder as the current one. The film's
    // 1153024 bytes are 1.0996 MB, hence the 1.1MB the callers pass.
    void expect_chosen(const std::string& path, const std::string& label, const std::string& name) {
        EXPECT_EQ(window.openfile.text(), path);
        EXPECT_EQ(window.Label8.caption(), label);
        EXPECT_EQ(window.savefile.text(), name);
        EXPECT_EQ(window.openfile.back_colour(), toolkit::window_background);
        EXPECT_EQ(std::filesystem::current_path(), folder / "data");
        EXPECT_EQ(window.opnsav.FileName, "");
    }
};

TEST_F(SourceChoiceTest, ADroppedFileIsChosenAsByBrowse) {
    window.openfile.set_text("typed before");
    // Old text and an old mark are put in first, so that the drop has to replace both.
    window.openfile.set_back_colour(toolkit::attention);
    window_input::drop_file(window.form, film);
    expect_chosen(film, "Size is : 1.1MB", "my film.avi");
    EXPECT_TRUE(script.dialogs.empty());
}

TEST_F(SourceChoiceTest, TheStartFileIsChosenAsByBrowse) {
    open_start_file(window, film);
    expect_chosen(film, "Size is : 1.1MB", "my film.avi");
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(SourceChoiceTest, ARelativeStartFileIsTakenFromTheCurrentFolder) {
    // The fixture makes its temporary folder current, so the relative path resolves there, and the
    // box must show the full path.
    open_start_file(window, "data/my film.avi");
    expect_chosen(film, "Size is : 1.1MB", "my film.avi");
}

TEST_F(SourceChoiceTest, AStartFileThatCannotBeReadBringsTheSplitFailureAndNothingElse) {
    const std::filesystem::path locked = folder / "data" / "locked.bin";
    write_file(locked, "x");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Root can open a file without permissions, so the locked case proves something only when this
    // open fails.
    const bool root_reads = std::ifstream(locked).is_open();
    for (const std::string& path :
         {path_of(folder / "none.bin"), path_of(folder / "data"), path_of(locked)}) {
        if (path == path_of(locked) && root_reads)
            continue;
        SCOPED_TRACE(path);
        // The script keeps recording from one path to the next; clearing it makes the count of one
        // hold for this path alone.
        script.messages.clear();
        open_start_file(window, path);
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(script.messages[0].prompt,
                  "File '" + path + "' not found or some unexpected error.");
        EXPECT_EQ(script.messages[0].style, toolkit::style_error);
        EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
        EXPECT_EQ(window.openfile.text(), "");
        EXPECT_EQ(window.savefile.text(), "");
        EXPECT_EQ(window.Label8.caption(), "No File Selected");
        EXPECT_EQ(std::filesystem::current_path(), folder.path());
    }
}
