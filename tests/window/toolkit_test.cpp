// The toolkit's colour values, twips and scripted dialogs.
#include "window/toolkit.h"
#include "window/toolkitdialogs.h"
#include "window/toolkitscript.h"
#include "window/toolkittextbox.h"

#include "qtprinting.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace toolkit;

// A colour value is either a system colour, looked up in the application's palette, or a plain
// number with red in its lowest byte: 0x00123456 gives red 0x56, green 0x34 and blue 0x12.
TEST(Toolkit, ColourValuesMapToPaletteRolesOrBgr) {
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(qtcolour(windowbackground), palette.color(QPalette::Base));
    EXPECT_EQ(qtcolour(buttonface), palette.color(QPalette::Button));
    EXPECT_EQ(qtcolour(buttontext), palette.color(QPalette::ButtonText));
    EXPECT_EQ(qtcolour(attention), QColor(255, 255, 0));
    EXPECT_EQ(qtcolour(0x00123456), QColor(0x56, 0x34, 0x12));
}

TEST(Toolkit, TextBoxReportsTheColourValueItWasGivenAndPaintsIt) {
    QWidget window;
    TextBox box(&window, "box", {0, 0, 1500, 300}, QFont(), "");
    // The box must return the value it was given, not the colour it resolved to, since a system
    // colour cannot be told from the painted result.
    for (Colour colour : {attention, buttonface, windowbackground}) {
        box.setbackcolour(colour);
        EXPECT_EQ(box.backcolour(), colour);
        EXPECT_EQ(box.palette().color(QPalette::Base), qtcolour(colour));
    }
}

// A pixel is 15 twips, so 6555 gives 437 exactly. 2575 / 15 is 171.67 and 2590 / 15 is 172.67;
// both round up, where cutting off would be one pixel short.
TEST(Toolkit, TwipsRoundToPixels) {
    EXPECT_EQ(topixels(6555), 437);
    EXPECT_EQ(topixels(3330), 222);
    EXPECT_EQ(topixels(2575), 172);
    EXPECT_EQ(topixels(2590), 173);
    EXPECT_EQ(topixels(0), 0);
}

TEST(Toolkit, ScriptedMessageBoxRecordsAndAnswersInOrder) {
    ScriptedAnswers script;
    // Only the first box has an answer. Once the answers run out, a question is answered with no
    // and an error box with ok.
    script.messageanswers = {answeryes};
    EXPECT_EQ(msgbox("a\r\nb", stylequestion, "T"), answeryes);
    EXPECT_EQ(msgbox("c", stylequestion, "T"), answerno);
    EXPECT_EQ(msgbox("d", styleerror, "E"), answerok);
    ASSERT_EQ(script.messages.size(), 3u);
    EXPECT_EQ(script.messages[0].prompt, "a\r\nb");
    EXPECT_EQ(script.messages[2].style, styleerror);
    EXPECT_EQ(script.messages[2].title, "E");
}

TEST(Toolkit, ShownMessageBoxesCarryTheStylesStandardIcons) {
    // Each box is answered with its first button as soon as it is up.
    const struct {
        int style;
        QStyle::StandardPixmap icon;
    } cases[] = {{styleerror, QStyle::SP_MessageBoxCritical},
                 {stylequestion, QStyle::SP_MessageBoxQuestion},
                 {styleinformation, QStyle::SP_MessageBoxInformation},
                 {stylequestion, QStyle::SP_MessageBoxQuestion}};
    // No scripted answers exist in this test, so msgbox puts up a real box and blocks until it is
    // closed.
    for (const auto& c : cases) {
        QImage shown;
        // The timer is set before msgbox is called and fires inside the box's own event loop. The
        // icon is copied before the click, because the click closes the box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->iconPixmap().toImage();
            box->buttons().value(0)->click();
        });
        msgbox("text", c.style, "T");
        // The expected icon is drawn at the style's message box size, as images of different sizes
        // would never compare equal.
        const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        const QImage standard =
            QApplication::style()->standardIcon(c.icon).pixmap(size, size).toImage();
        // Two null images are equal, so without this check a missing icon could pass the
        // comparison.
        EXPECT_FALSE(shown.isNull()) << c.style;
        EXPECT_EQ(shown, standard) << c.style;
    }
}

TEST(Toolkit, ChosenFileGivesFullPathAndMovesCurrentDirectoryCancelKeepsName) {
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end, before the temporary folder is removed.
    const QString before = QDir::currentPath();
    QTemporaryDir folder;
    ScriptedAnswers script;
    // The first dialog is answered with a file; the nullopt stands for a cancel in the second.
    script.fileanswers = {folder.filePath("in.bin"), std::nullopt};
    CommonDialog dialog(nullptr);
    dialog.DialogTitle = "Pick";
    dialog.FileName = "";
    dialog.Action(actionopen);
    EXPECT_EQ(dialog.FileName, QDir(folder.path()).absoluteFilePath("in.bin"));
    EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).absolutePath());
    // A single space is a name the cancelled dialog must leave alone, and the script must have
    // recorded it as the preset name.
    dialog.FileName = " ";
    dialog.Action(actionsave);
    EXPECT_EQ(dialog.FileName, " ");
    ASSERT_EQ(script.dialogs.size(), 2u);
    EXPECT_EQ(script.dialogs[0].title, "Pick");
    EXPECT_EQ(script.dialogs[0].action, actionopen);
    EXPECT_EQ(script.dialogs[1].action, actionsave);
    EXPECT_EQ(script.dialogs[1].presetname, " ");
    QDir::setCurrent(before);
}
