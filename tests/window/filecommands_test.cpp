// Browse and Save through the shared dialog, with their FileName quirks and the current
// folder, and the Help and About texts.
#include "splitfixture.h"

#include "window/toolkitdialogs.h"

using namespace toolkit;

namespace {

// Clicks the window's buttons with scripted dialog answers and checks the fields, colours, focus,
// messages and files that result. Browse, Save and Split also move the process's current folder,
// and Browse and Save share one dialog whose FileName carries over from one call to the next, so
// the order of clicks within a test matters. The last fixture reads the Help and About boxes line
// by line.
std::string path_of(const std::filesystem::path& path) {
    return utf8_from_path(path);
}

// Takes a message's prompt; gives its lines.
std::vector<std::string> lines_of(const std::string& prompt) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "a\r\nb" the break is found at 1, "a" is stored and start moves to 3; the push after the
    // loop adds "b". Empty lines are kept, and a prompt without a break gives one line.
    for (std::size_t end; (end = prompt.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(prompt.substr(start, end - start));
    lines.push_back(prompt.substr(start));
    return lines;
}

// Takes the folder; gives its file names, sorted.
std::vector<std::string> names_in(const std::filesystem::path& where) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(where))
        names.push_back(utf8_from_path(entry.path().filename()));
    // A directory iterator promises no order, so the names are sorted to compare with fixed lists.
    // Subfolders are listed by name but not entered.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class FileCommandsTest : public SplitTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the folders below are made inside its folder.
        SplitTest::SetUp();
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "out");
        // 1153024 / 1048576 is about 1.0996, which the window shows as 1.1MB.
        write_file(folder / "data" / "my film.avi", random_bytes(1153024));
    }

    void browse() { window_input::click(window.cmdopen); }
    void save() { window_input::click(window.cmdsave); }
};

TEST_F(FileCommandsTest, BrowseFillsSourceSizeAndPiecesNameAndMovesTheFolder) {
    // The marked colour and the old name are set beforehand so that the checks below prove Browse
    // replaced both.
    window.openfile.set_back_colour(attention);
    window.savefile.set_text("old");
    script.file_answers = {path_of(folder / "data" / "my film.avi")};
    browse();
    ASSERT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.dialogs[0].title, "Vodadu - Select file to split...");
    EXPECT_EQ(script.dialogs[0].action, action_open);
    EXPECT_EQ(script.dialogs[0].preset_name, "");
    EXPECT_EQ(window.openfile.text(), path_of(folder / "data" / "my film.avi"));
    EXPECT_EQ(window.Label8.caption(), "Size is : 1.1MB");
    // The bare name is enough because the current folder has moved to the source's own folder.
    EXPECT_EQ(window.savefile.text(), "my film.avi");
    EXPECT_EQ(std::filesystem::current_path(), folder / "data");
    EXPECT_EQ(window.openfile.back_colour(), window_background);
    // Browse empties the shared FileName, so the next dialog opens without a preset; Save leaves a
    // blank there instead.
    EXPECT_EQ(window.opnsav.FileName, "");
}

TEST_F(FileCommandsTest, BrowseShowsTheSizeOfASourceOf2GiBAndMore) {
    const std::filesystem::path big = folder / "data" / "stick.iso";
    write_file(big, "");
    // 3ull << 30 is 3221225472, beyond a signed 32-bit size; the suffix keeps the shift itself
    // from overflowing int. Resizing sets the length without the test writing 3 GiB.
    std::filesystem::resize_file(big, 3ull << 30);
    script.file_answers = {path_of(big)};
    browse();
    EXPECT_EQ(window.Label8.caption(), "Size is : 3GB");
    EXPECT_EQ(window.savefile.text(), "stick.iso");
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothing) {
    // The first Save succeeds, which leaves the blank in FileName and moves to "out"; the two
    // cancels must then keep that state.
    script.file_answers = {path_of(folder / "out" / "piece"), std::nullopt, std::nullopt};
    save();
    window.openfile.set_text("previous");
    window.Label8.set_caption("Size is : 5Byte");
    window.savefile.set_back_colour(attention);
    save(); // cancelled
    EXPECT_EQ(script.dialogs[1].preset_name, " ");
    EXPECT_EQ(window.savefile.text(), path_of(folder / "out" / "piece"));
    EXPECT_EQ(window.savefile.back_colour(), attention);
    browse(); // cancelled
    ASSERT_EQ(script.dialogs.size(), 3u);
    EXPECT_EQ(window.openfile.text(), "previous");
    EXPECT_EQ(window.savefile.text(), path_of(folder / "out" / "piece"));
    EXPECT_EQ(window.Label8.caption(), "Size is : 5Byte");
    EXPECT_EQ(std::filesystem::current_path(), folder / "out");
}

TEST_F(FileCommandsTest, SaveTakesTheFullPathLeavesABlankAndMovesTheFolder) {
    script.file_answers = {path_of(folder / "data" / "my film.avi"),
                           path_of(folder / "out" / "piece")};
    browse();
    window.savefile.set_back_colour(attention);
    save();
    ASSERT_EQ(script.dialogs.size(), 2u);
    EXPECT_EQ(script.dialogs[1].title, "Vodadu - Save splitted files as...");
    EXPECT_EQ(script.dialogs[1].action, action_save);
    // Empty because Browse ran before and cleared FileName.
    EXPECT_EQ(script.dialogs[1].preset_name, "");
    EXPECT_EQ(window.savefile.text(), path_of(folder / "out" / "piece"));
    EXPECT_EQ(window.savefile.back_colour(), window_background);
    EXPECT_EQ(window.opnsav.FileName, " ");
    // Browse's results stay; only the folder moves.
    EXPECT_EQ(window.openfile.text(), path_of(folder / "data" / "my film.avi"));
    EXPECT_EQ(window.Label8.caption(), "Size is : 1.1MB");
    EXPECT_EQ(std::filesystem::current_path(), folder / "out");
}

TEST_F(FileCommandsTest, APiecesNameOfBlanksAloneIsRefusedAsAnEmptyOne) {
    const std::string film = path_of(folder / "data" / "my film.avi");
    // The last two end in a folder that exists but have nothing, or only blanks, as the file name.
    for (const std::string& pieces :
         {std::string(" "), std::string("   "), path_of(folder / "out") + "/",
          path_of(folder / "out") + "/  "}) {
        SCOPED_TRACE("'" + pieces + "'");
        // The script outlives each round, so old messages are dropped to make messages[0] this
        // round's.
        script.messages.clear();
        window.openfile.set_text(film);
        window.savefile.set_text(pieces);
        window_input::click(window.cmddoit);
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(script.messages[0].prompt, "Enter the name of the file to save the split file.");
        EXPECT_EQ(window.savefile.back_colour(), attention);
        EXPECT_EQ(focused(), &window.savefile);
        EXPECT_TRUE(std::filesystem::is_empty(folder / "out"));
        // The refusal comes before any move to the typed folder.
        EXPECT_EQ(std::filesystem::current_path(), folder.path());
    }
}

TEST_F(FileCommandsTest, AFolderTypedIntoThePiecesPathIsTakenAsTheSaveDialogTakesIt) {
    // In sorted order, to match names_in. The scripts are named after the source, with its space
    // turned into an underscore; only the pieces take the typed name.
    const std::vector<std::string> written{"my_film.avi.bat", "my_film.avi.sh", "typed.0",
                                           "typed.1"};
    window.openfile.set_text(path_of(folder / "data" / "my film.avi"));
    // Counted in KiB this is 614400 bytes, so the source makes two pieces, of 614400 and 538624
    // bytes.
    window.splsize.set_text("600");
    // Typed relative to the current folder: the first Split, declined, moves there and
    // shows the full path; the second writes there, not in out/out.
    window.savefile.set_text("out/typed");
    // No answer is scripted yet, so the confirm question gets no and nothing is split.
    window_input::click(window.cmddoit);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].title, "Vodadu - Split Confirm");
    EXPECT_EQ(window.savefile.text(), path_of(folder / "out" / "typed"));
    EXPECT_EQ(std::filesystem::current_path(), folder / "out");
    // The yes goes to the confirmation; the ok and the no are queued behind it for later boxes.
    script.message_answers = {answer_yes, answer_ok, answer_no};
    window_input::click(window.cmddoit);
    EXPECT_EQ(names_in(folder / "out"), written);
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"data", "out"}));

    // A full path to another folder, after the split's reset; a bare name stays where it is.
    std::filesystem::create_directory(folder / "other");
    // The finished split has reset the fields, so each further one fills them again.
    window.openfile.set_text(path_of(folder / "data" / "my film.avi"));
    window.splsize.set_text("600");
    window.savefile.set_text(path_of(folder / "other" / "typed"));
    script.message_answers = {answer_yes, answer_ok, answer_no};
    window_input::click(window.cmddoit);
    EXPECT_EQ(names_in(folder / "other"), written);
    window.openfile.set_text(path_of(folder / "data" / "my film.avi"));
    window.splsize.set_text("600");
    window.savefile.set_text("bare");
    script.message_answers = {answer_yes, answer_ok, answer_no};
    window_input::click(window.cmddoit);
    // The previous split moved the current folder to "other", so the bare name lands there.
    EXPECT_TRUE(std::filesystem::exists(folder / "other" / "bare.1"));
}

TEST_F(FileCommandsTest, APiecesFolderThatDoesNotExistIsRefused) {
    window.openfile.set_text(path_of(folder / "data" / "my film.avi"));
    window.savefile.set_text(path_of(folder / "nowhere" / "typed"));
    // Focus starts on the button, so finding it in savefile later proves the refusal moved it.
    window.cmddoit.set_focus();
    window_input::click(window.cmddoit);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt, "The folder '" + path_of(folder / "nowhere") +
                                             "' for the pieces does not exist.\r\n"
                                             "SPLITTING CAN NOT BE DONE.");
    EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
    EXPECT_EQ(window.savefile.back_colour(), attention);
    EXPECT_EQ(focused(), &window.savefile);
    // The typed path stays in the box to be corrected.
    EXPECT_EQ(window.savefile.text(), path_of(folder / "nowhere" / "typed"));
    EXPECT_EQ(std::filesystem::current_path(), folder.path());
    // The missing folder is not created along the way.
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"data", "out"}));
}

TEST_F(FileCommandsTest, BrowseAfterSaveReplacesPiecesNameAndFolder) {
    script.file_answers = {path_of(folder / "out" / "piece"),
                           path_of(folder / "data" / "my film.avi")};
    save();
    browse();
    // The blank left by Save shows up as Browse's preset, since both use the same dialog.
    EXPECT_EQ(script.dialogs[1].preset_name, " ");
    EXPECT_EQ(window.savefile.text(), "my film.avi");
    EXPECT_EQ(std::filesystem::current_path(), folder / "data");
}

class MessageTextTest : public WindowTest {
protected:
    // Clicks the button; expects one information box with that title and gives its lines.
    std::vector<std::string> shown_lines(const toolkit::Button& button, const std::string& title) {
        window_input::click(button);
        EXPECT_EQ(script.messages.size(), 1u);
        // ASSERT macros need a function returning void, so the count is only expected above, and
        // this return keeps messages[0] from being read when no box came. The caller's own line
        // count then fails.
        if (script.messages.empty())
            return {};
        EXPECT_EQ(script.messages[0].title, title);
        EXPECT_EQ(script.messages[0].style, style_information);
        return lines_of(script.messages[0].prompt);
    }

    // Lives for one test and is not cleared between clicks, so shown_lines can be called only once
    // per test.
    toolkit::scripted_answers script;
};

TEST_F(MessageTextTest, HelpShowsItsThirteenLines) {
    const std::vector<std::string> lines = shown_lines(window.cmdhelp, "HELP - Vodadu ");
    ASSERT_EQ(lines.size(), 13u);
    // Counts lines that are truly empty; About's spacers hold blanks instead.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 5);
    EXPECT_EQ(lines[0], " HELP - Vodadu");
    EXPECT_EQ(lines[6],
              "3. Specify size for 'Pieces' to split or Specify number of 'Pieces' to split. ");
    EXPECT_EQ(lines[11], "1. Plase all 'Pieces' and '.bat'in a folder.");
    EXPECT_EQ(lines[12], "2. Click on '.bat' file to join the files.");
}

TEST_F(MessageTextTest, AboutShowsItsNineLines) {
    const std::vector<std::string> lines = shown_lines(window.cmdabout, "Vodadu - About");
    ASSERT_EQ(lines.size(), 9u);
    // Matches single-space lines only; lines[2], with two spaces, is not among the three.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " "), 3);
    EXPECT_EQ(lines[0], "Vodadu - Version 1.0");
    EXPECT_EQ(lines[2], "  ");
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(lines[5].rfind("email :- ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[8], "For 'bug' reporting feel free to mail.");
}
