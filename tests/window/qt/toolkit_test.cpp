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
    EXPECT_EQ(qtcolour(windowbackground), palette.color(QPalette::Base));
    EXPECT_EQ(qtcolour(buttonface), palette.color(QPalette::Button));
    EXPECT_EQ(qtcolour(buttontext), palette.color(QPalette::ButtonText));
    EXPECT_EQ(qtcolour(attention), QColor(255, 255, 0));
    EXPECT_EQ(qtcolour(0x00123456), QColor(0x56, 0x34, 0x12));
}

TEST(Toolkit, TextBoxReportsTheColourValueItWasGivenAndPaintsIt) {
    Window window("box", 1500, 300, {8.25});
    TextBox box(window, "box", {0, 0, 1500, 300}, {}, "");
    for (Colour colour : {attention, buttonface, windowbackground}) {
        box.setbackcolour(colour);
        EXPECT_EQ(box.backcolour(), colour);
        EXPECT_EQ(widgetof(box)->palette().color(QPalette::Base), qtcolour(colour));
    }
}

TEST(Toolkit, TwipsRoundToPixels) {
    EXPECT_EQ(topixels(6555), 437);
    EXPECT_EQ(topixels(3330), 222);
    EXPECT_EQ(topixels(2575), 172);
    EXPECT_EQ(topixels(2590), 173);
    EXPECT_EQ(topixels(0), 0);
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
    for (const auto& c : cases) {
        QImage shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->iconPixmap().toImage();
            box->buttons().value(0)->click();
        });
        msgbox("text", c.style, "T");
        const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        const QImage standard =
            QApplication::style()->standardIcon(c.icon).pixmap(size, size).toImage();
        EXPECT_FALSE(shown.isNull()) << c.style;
        EXPECT_EQ(shown, standard) << c.style;
    }
}
