// The window for people who read or work it otherwise: colours that follow a palette
// switched while it runs, names for screen readers, message boxes that belong to it, Space
// on a locked mode box and the size presets of the size box's context menu.
#include "windowfixture.h"

#include "window/toolkit.h"
#include "window/toolkitdialogs.h"

#include <QAccessible>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {

QPalette darkpalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

// Takes two colours; gives the difference of their lightness, 0 to 255.
int lightnessgap(const QColor& a, const QColor& b) {
    return std::abs(a.lightness() - b.lightness());
}

// Takes a box; gives the colour drawn at its right end, where no text is.
QColor drawnbackground(QWidget* box) {
    const QImage image = box->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
}

} // namespace

class PaletteTest : public WindowTest {
protected:
    void TearDown() override { QApplication::setPalette(original); }
    const QPalette original = QApplication::palette();
};

TEST_F(PaletteTest, ADarkPaletteSwitchedOnReachesEveryBoxAndKeepsTheFixedColours) {
    QTest::mouseClick(box("splnum"), Qt::LeftButton);
    box("openfile")->setbackcolour(toolkit::attention);
    QApplication::setPalette(darkpalette());
    QApplication::processEvents();
    // clang-format off
    const struct { const char* name; QColor background; } boxes[] = {
        {"openfile", Qt::yellow},                    // marked: yellow stays yellow
        {"savefile", QColor(0x20, 0x20, 0x20)},      // window background
        {"splnum",   QColor(0x20, 0x20, 0x20)},      // unlocked mode box
        {"splsize",  QColor(0x40, 0x40, 0x40)},      // locked: button face
    };
    // clang-format on
    for (const auto& each : boxes) {
        SCOPED_TRACE(each.name);
        const QPalette palette = box(each.name)->palette();
        EXPECT_EQ(palette.color(QPalette::Base), each.background);
        EXPECT_EQ(drawnbackground(box(each.name)), each.background);
        EXPECT_GE(lightnessgap(palette.color(QPalette::Text), palette.color(QPalette::Base)), 100)
            << "text " << palette.color(QPalette::Text).name().toStdString();
    }
    EXPECT_EQ(box("splnum")->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(label("Label6")->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(label("Label3")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(label("Label8")->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(WindowTest, ScreenReadersHearWhatIsWrittenBesideEachInput) {
    // clang-format off
    const struct { const char* name; const char* spoken; } inputs[] = {
        {"openfile", "Select file to Split"},
        {"savefile", "Save pieces as"},
        {"splsize",  "By Size"},
        {"splnum",   "In … Piece"},
        {"progress", "Splitted status"},
    };
    // clang-format on
    for (const auto& each : inputs) {
        QAccessibleInterface* reader =
            QAccessible::queryAccessibleInterface(find<QWidget>(each.name));
        ASSERT_NE(reader, nullptr) << each.name;
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(each.spoken)) << each.name;
    }
}

TEST_F(WindowTest, AMessageBoxBelongsToTheWindowEvenWhenAnotherIsActiveAndHandsBackTheFocus) {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        owner = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    toolkit::msgbox("Specified file splitted in 3 parts.", toolkit::styleinformation,
                    "Vodadu - File Splitted");
    EXPECT_EQ(owner, window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

TEST_F(WindowTest, SpaceOnTheFocusedLockedNumberBoxEntersNumberModeAndTypingFollows) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* splnum = box("splnum");
    QTest::keyClick(box("splsize"), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), splnum);
    QTest::keyClick(splnum, Qt::Key_Space);
    EXPECT_FALSE(splnum->locked());
    EXPECT_TRUE(box("splsize")->locked());
    EXPECT_EQ(box("splsize")->text(), "");
    QTest::keyClicks(splnum, "12");
    EXPECT_EQ(splnum->text(), "12");
    // Space in the unlocked box is typed, as any character, and switches nothing.
    QTest::keyClick(splnum, Qt::Key_Space);
    EXPECT_EQ(splnum->text(), "12 ");
    EXPECT_FALSE(splnum->locked());
    // Back on the now locked size box, Space switches back.
    QTest::keyClick(splnum, Qt::Key_Backtab);
    QTest::keyClick(box("splsize"), Qt::Key_Space);
    EXPECT_FALSE(box("splsize")->locked());
    EXPECT_EQ(splnum->text(), "");
}

class PresetTest : public WindowTest {
protected:
    // Opens the size box's context menu as a right click does; gives the captions it
    // offers and, when choice is given, picks that entry with the mouse.
    QStringList contextmenu(const QString& choice = {}) {
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                captions << (action->isSeparator() ? "-" : action->text());
            for (QAction* action : menu->actions())
                if (action->text() == choice) {
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(action).center());
                    return;
                }
            menu->close();
        });
        auto* splsize = box("splsize");
        QContextMenuEvent event(QContextMenuEvent::Mouse, splsize->rect().center(),
                                splsize->mapToGlobal(splsize->rect().center()));
        QApplication::sendEvent(splsize, &event);
        return captions;
    }
};

TEST_F(PresetTest, TheMenuOffersTheFivePresetsAboveTheEditActions) {
    const QStringList captions = contextmenu();
    ASSERT_GE(captions.size(), 7);
    EXPECT_EQ(captions.mid(0, 6), QStringList({"Floppy 1.44 MB", "E-mail 10 MB", "CD 700 MB",
                                               "DVD 4.7 GB", "FAT32 limit 4 GB", "-"}));
}

TEST_F(PresetTest, EachPresetSetsItsSizeAndSizeModeAsTheDoubleClickDoes) {
    // clang-format off
    const struct { const char* caption; const char* size; } presets[] = {
        {"Floppy 1.44 MB", "1400"}, {"E-mail 10 MB", "10240"}, {"CD 700 MB", "716800"},
        {"DVD 4.7 GB", "4589843"},  {"FAT32 limit 4 GB", "4194303"},
    };
    // clang-format on
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.caption);
        QTest::mouseClick(box("splnum"), Qt::LeftButton);
        box("splnum")->setText("7");
        contextmenu(preset.caption);
        EXPECT_EQ(box("splsize")->text(), preset.size);
        EXPECT_FALSE(box("splsize")->locked());
        EXPECT_TRUE(box("splnum")->locked());
        EXPECT_EQ(box("splnum")->text(), "");
    }
}
