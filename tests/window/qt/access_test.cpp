// The window for people who read or work it otherwise: colours that follow a palette
// switched while it runs, names for screen readers, message boxes that belong to it and the
// size presets in the size box's context menu.
#include "qtwindow.h"

#include "window/readablecolours.h"
#include "window/toolkitdialogs.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {

QPalette dark_palette() {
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
int lightness_gap(const QColor& a, const QColor& b) {
    return std::abs(a.lightness() - b.lightness());
}

// Takes a box; gives the colour drawn at its right end, where no text is.
QColor drawn_background(QWidget* box) {
    const QImage image = box->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
}

// Takes two colours; gives their contrast ratio.
double contrast(const QColor& a, const QColor& b) {
    const auto value = [](const QColor& c) {
        return toolkit::Colour(c.red()) | toolkit::Colour(c.green()) << 8 |
               toolkit::Colour(c.blue()) << 16;
    };
    return contrast_ratio(value(a), value(b));
}

// Takes a control and the background it is drawn on; gives the colour of its text's ink as
// drawn, the pixel that stands out most from that background.
QColor ink_of(QWidget* control, const QColor& background) {
    QWidget* window = control->window();
    const QImage drawn = window->grab(control->geometry()).toImage();
    QColor ink = background;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (contrast(drawn.pixelColor(x, y), background) > contrast(ink, background))
                ink = drawn.pixelColor(x, y);
    return ink;
}

} // namespace

class PaletteTest : public QtWindowTest {
protected:
    void TearDown() override { QApplication::setPalette(original); }
    const QPalette original = QApplication::palette();
};

TEST_F(PaletteTest, ADarkPaletteSwitchedOnReachesEveryBox) {
    window_input::click(window.splnum);
    window.openfile.set_back_colour(toolkit::attention);
    QApplication::setPalette(dark_palette());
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
        const QPalette palette = find(each.name)->palette();
        EXPECT_EQ(palette.color(QPalette::Base), each.background);
        EXPECT_EQ(drawn_background(find(each.name)), each.background);
        EXPECT_GE(lightness_gap(palette.color(QPalette::Text), palette.color(QPalette::Base)), 100)
            << "text " << palette.color(QPalette::Text).name().toStdString();
    }
    EXPECT_EQ(find("splnum")->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(find("Label8")->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(PaletteTest, UnderADarkPaletteTheMarkedBoxAndTheRedAndBlueLabelsReadAt4point5To1) {
    window.openfile.set_text("/home/me/refused path");
    window.openfile.set_back_colour(toolkit::attention);
    QApplication::setPalette(dark_palette());
    QApplication::processEvents();
    const QColor marked = ink_of(find("openfile"), Qt::yellow);
    EXPECT_GE(contrast(marked, Qt::yellow), 4.5) << marked.name().toStdString();
    // clang-format off
    const struct { const char* name; int hue; } labels[] = {
        {"Label6", 240}, {"Label1(0)", 240}, {"Label1(1)", 0}, {"Label3", 0}, {"Label2(1)", 0},
    };
    // clang-format on
    const QColor window_background(0x30, 0x30, 0x30);
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        const QColor ink = ink_of(find(label.name), window_background);
        EXPECT_GE(contrast(ink, window_background), 4.5) << ink.name().toStdString();
        EXPECT_EQ(ink.hue(), label.hue) << ink.name().toStdString();
    }
}

TEST_F(QtWindowTest, ScreenReadersHearWhatIsWrittenBesideEachInput) {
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
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(find(each.name));
        ASSERT_NE(reader, nullptr) << each.name;
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(each.spoken)) << each.name;
    }
}

TEST_F(QtWindowTest, AMessageBoxBelongsToTheWindowEvenWhenAnotherIsActiveAndHandsBackTheFocus) {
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
    toolkit::msg_box("Specified file splitted in 3 parts.", toolkit::style_information,
                     "Vodadu - File Splitted");
    EXPECT_EQ(owner, form());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form()));
}

class PresetTest : public QtWindowTest {
protected:
    // Opens the size box's context menu as a right click does; gives the captions it
    // offers and, when choice is given, picks that entry with the mouse.
    QStringList context_menu(const QString& choice = {}) {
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
        QWidget* splsize = find("splsize");
        QContextMenuEvent event(QContextMenuEvent::Mouse, splsize->rect().center(),
                                splsize->mapToGlobal(splsize->rect().center()));
        QApplication::sendEvent(splsize, &event);
        return captions;
    }
};

TEST_F(PresetTest, TheMenuOffersTheFivePresetsAboveTheEditActions) {
    const QStringList captions = context_menu();
    ASSERT_GE(captions.size(), 7);
    EXPECT_EQ(captions.mid(0, 6), QStringList({"Floppy 1.44 MB", "E-mail 10 MB", "CD 700 MB",
                                               "DVD 4.7 GB", "FAT32 limit 4 GB", "-"}));
}

TEST_F(PresetTest, APresetPickedInTheMenuSetsItsSizeAndSizeMode) {
    window_input::click(window.splnum);
    window.splnum.set_text("7");
    context_menu("CD 700 MB");
    EXPECT_EQ(window.splsize.text(), "716800");
    EXPECT_FALSE(window.splsize.locked());
    EXPECT_TRUE(window.splnum.locked());
    EXPECT_EQ(window.splnum.text(), "");
}
