// The message boxes and the common dialog answered from a script: what they record, what
// they answer, and what a chosen file does to FileName and the current folder.
#include "windowfixture.h"

#include "engine/utf8path.h"
#include "support/tempfolder.h"
#include "window/toolkitdialogs.h"
#include "window/toolkitscript.h"

#include <filesystem>

using namespace toolkit;

TEST(ScriptedDialogs, AMessageBoxRecordsAndAnswersInOrder) {
    ScriptedAnswers script;
    script.messageanswers = {answeryes};
    EXPECT_EQ(msgbox("a\r\nb", stylequestion, "T"), answeryes);
    EXPECT_EQ(msgbox("c", stylequestion, "T"), answerno);
    EXPECT_EQ(msgbox("d", styleerror, "E"), answerok);
    ASSERT_EQ(script.messages.size(), 3u);
    EXPECT_EQ(script.messages[0].prompt, "a\r\nb");
    EXPECT_EQ(script.messages[2].style, styleerror);
    EXPECT_EQ(script.messages[2].title, "E");
}

TEST_F(WindowTest, AChosenFileGivesItsFullPathAndMovesTheCurrentFolderACancelKeepsTheName) {
    TempFolder folder;
    CurrentFolder current{folder.path()};
    std::filesystem::create_directory(folder / "in");
    ScriptedAnswers script;
    script.fileanswers = {utf8_from_path(folder / "in" / "in.bin"), std::nullopt};
    CommonDialog dialog(window.form);
    dialog.DialogTitle = "Pick";
    dialog.FileName = "";
    dialog.Action(actionopen);
    EXPECT_EQ(dialog.FileName, utf8_from_path(folder / "in" / "in.bin"));
    EXPECT_EQ(std::filesystem::current_path(), folder / "in");
    dialog.FileName = " ";
    dialog.Action(actionsave);
    EXPECT_EQ(dialog.FileName, " ");
    ASSERT_EQ(script.dialogs.size(), 2u);
    EXPECT_EQ(script.dialogs[0].title, "Pick");
    EXPECT_EQ(script.dialogs[0].action, actionopen);
    EXPECT_EQ(script.dialogs[1].action, actionsave);
    EXPECT_EQ(script.dialogs[1].presetname, " ");
}
