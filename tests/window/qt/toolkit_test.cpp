// The Qt backend's colour values, twips and the icons of its message boxes.
#include "window/qt/qt.h"
#include "window/toolkitdialogs.h"

#include "qtprinting.h"
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::qt;

TEST(Toolkit, ColourValuesMapToPaletteRolesOrBgr) {
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(qt_colour(window_background), palette.color(QPalette::Base));
    EXPECT_EQ(qt_colour(button_face), palette.color(QPalette::Button));
    EXPECT_EQ(qt_colour(button_text), palette.color(QPalette::ButtonText));
    EXPECT_EQ(qt_colour(attention), QColor(255, 255, 0));
    // Three different bytes show the order: the lowest, 0x56, is red, then 0x34 green and 0x12
    // blue. A swap of red and blue would fail here.
    EXPECT_EQ(qt_colour(0x00123456), QColor(0x56, 0x34, 0x12));
}

TEST(Toolkit, TextBoxReportsTheColourValueItWasGivenAndPaintsIt) {
    Window window("box", 1500, 300, {8.25});
    TextBox box(window, "box", {0, 0, 1500, 300}, {}, "");
    // One box takes all three in turn, so each colour has to replace the one before. The box must
    // report the value as given, not the colour it stands for in the palette.
    for (Colour colour : {attention, button_face, window_background}) {
        box.set_back_colour(colour);
        EXPECT_EQ(box.back_colour(), colour);
        EXPECT_EQ(widget_of(box)->palette().color(QPalette::Base), qt_colour(colour));
    }
}

TEST(Toolkit, TwipsRoundToPixels) {
    EXPECT_EQ(to_pixels(6555), 437);
    EXPECT_EQ(to_pixels(3330), 222);
    // 2575 / 15 is 171.67 and 2590 / 15 is 172.67; plain integer division would give 171 and 172.
    EXPECT_EQ(to_pixels(2575), 172);
    EXPECT_EQ(to_pixels(2590), 173);
    EXPECT_EQ(to_pixels(0), 0);
}

TEST(Toolkit, ShownMessageBoxesCarryTheStylesStandardIcons) {
    // Each box is answered with its first button as soon as it is up.
    const struct {
        int style;
        QStyle::StandardPixmap icon;
    } cases[] = {{style_error, QStyle::SP_MessageBoxCritical},
                 {style_question, QStyle::SP_MessageBoxQuestion},
                 {style_information, QStyle::SP_MessageBoxInformation},
                 {style_question, QStyle::SP_MessageBoxQuestion}};
    for (const auto& c : cases) {
        QImage shown;
        // Set up before msg_box, which does not return until it is answered; the timer fires
        // inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Taken before the click, while the box is still up.
            shown = box->iconPixmap().toImage();
            box->buttons().value(0)->click();
        });
        msg_box("text", c.style, "T");
        // The standard icon is drawn at the size the style uses for message boxes, since images of
        // different sizes never compare equal.
        const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        const QImage standard =
            QApplication::style()->standardIcon(c.icon).pixmap(size, size).toImage();
        // Two null images would be equal, so the comparison alone could pass with no icon shown.
        EXPECT_FALSE(shown.isNull()) << c.style;
        EXPECT_EQ(shown, standard) << c.style;
    }
}
