// The message boxes and the common dialog answered from a script: what they record, what
// they answer, and what a chosen file does to FileName and the current folder.
#include "windowfixture.h"

#include "engine/utf8path.h"
#include "support/tempfolder.h"
#include "window/toolkitdialogs.h"
#include "window/toolkitscript.h"

#include <filesystem>

using namespace toolkit;

// Answers the toolkit's dialogs from a scripted_answers object instead of a person: msg_box and
// CommonDialog::Action take their replies from its lists in order and log what they were asked in
// messages and dialogs. The first test also covers calls made after the replies have run out, the
// second a chosen file followed by a cancel.
TEST(ScriptedDialogs, AMessageBoxRecordsAndAnswersInOrder) {
    scripted_answers script;
    script.message_answers = {answer_yes};
    EXPECT_EQ(msg_box("a\r\nb", style_question, "T"), answer_yes);
    // The single scripted yes is spent, so a question now falls back to no, and the error box
    // below to ok.
    EXPECT_EQ(msg_box("c", style_question, "T"), answer_no);
    EXPECT_EQ(msg_box("d", style_error, "E"), answer_ok);
    ASSERT_EQ(script.messages.size(), 3u);
    EXPECT_EQ(script.messages[0].prompt, "a\r\nb");
    EXPECT_EQ(script.messages[2].style, style_error);
    EXPECT_EQ(script.messages[2].title, "E");
}

TEST_F(WindowTest, AChosenFileGivesItsFullPathAndMovesTheCurrentFolderACancelKeepsTheName) {
    temp_folder folder;
    scoped_current_folder current{folder.path()};
    std::filesystem::create_directory(folder / "in");
    scripted_answers script;
    // The path answers the first dialog; nullopt cancels the second.
    script.file_answers = {utf8_from_path(folder / "in" / "in.bin"), std::nullopt};
    CommonDialog dialog(window.form);
    dialog.DialogTitle = "Pick";
    dialog.FileName = "";
    dialog.Action(action_open);
    EXPECT_EQ(dialog.FileName, utf8_from_path(folder / "in" / "in.bin"));
    EXPECT_EQ(std::filesystem::current_path(), folder / "in");
    // A blank differs from both the earlier path and an empty name, so it shows that a cancel
    // neither restores nor clears FileName.
    dialog.FileName = " ";
    dialog.Action(action_save);
    EXPECT_EQ(dialog.FileName, " ");
    ASSERT_EQ(script.dialogs.size(), 2u);
    EXPECT_EQ(script.dialogs[0].title, "Pick");
    EXPECT_EQ(script.dialogs[0].action, action_open);
    EXPECT_EQ(script.dialogs[1].action, action_save);
    EXPECT_EQ(script.dialogs[1].preset_name, " ");
}
