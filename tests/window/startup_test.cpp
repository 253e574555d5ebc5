// The window as it opens: its frame, every control of the layout, the size mode and focus.
#include "windowfixture.h"

#include "window/toolkit.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

using toolkit::Twips;

namespace {

struct ControlLook {
    const char* name;
    QString text;
    Twips where;
    double points; // 0 for the window's own font
    bool bold;
    QString tooltip;
};

QString textof(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    return {};
}

const ControlLook layout[] = {
    {"cmdhelp", "Help!", {5400, 240, 975, 375}, 9.75, true, "How to use Vodadu"},
    {"cmdabout", "About", {5400, 720, 975, 375}, 9.75, true, "About  Vodadu"},
    {"cmdexit", "Exit", {5400, 1200, 975, 375}, 9.75, true, "Exit  Vodadu"},
    {"cmddoit", "Split", {5400, 1680, 975, 375}, 9.75, true, "Press to Split File"},
    {"cmdopen", "Browse...", {3960, 480, 975, 375}, 8.25, false, "Open file to split"},
    {"cmdsave", "Save", {3960, 1560, 975, 375}, 8.25, false, "Save splitted file as"},
    {"openfile", "", {360, 480, 3495, 375}, 8.25, false, "Enter name with path of file to split"},
    {"savefile",
     "",
     {360, 1560, 3495, 375},
     8.25,
     false,
     "Enter name and path of splitted file for saving"},
    {"splsize",
     "1400",
     {1100, 2520, 1095, 360},
     9.75,
     true,
     "Enter size of one part.Double Click for floppy size."},
    {"splnum", "", {3000, 2520, 615, 360}, 9.75, true, "Click to enable"},
    {"progress", "", {1320, 3000, 5055, 135}, 0, false, "Splitted status"},
    {"current", "0/0", {240, 2925, 1095, 255}, 9.75, false, "Currently processed part X of Y"},
    {"Label8",
     "No File Selected",
     {3240, 1080, 2055, 255},
     9.75,
     false,
     "Source File size in bytes"},
    {"Label7", "Size :-", {2520, 1080, 615, 255}, 9.75, false, ""},
    {"Label6", "Vizari's Vozuzor", {4320, 2520, 1815, 255}, 9.75, false, "Designer"},
    {"Label4", "KB  ", {2250, 2580, 225, 255}, 9.75, false, ""},
    {"Label3", "Piece", {3720, 2580, 495, 255}, 8.25, false, ""},
    {"Label2(1)", "By Size", {360, 2575, 735, 285}, 8.25, false, ""},
    {"Label1(0)", "or", {2520, 2590, 135, 255}, 0, false, ""},
    {"Label1(1)", "In", {2760, 2590, 135, 255}, 0, false, ""},
    {"Frame1", "Select file to Split", {240, 240, 4815, 735}, 8.25, false, ""},
    {"Frame2", "Save pieces as", {240, 1320, 4815, 735}, 8.25, false, ""},
    {"Shape1", "", {5280, 120, 1215, 2055}, 0, false, ""},
    {"Shape2", "", {120, 120, 5055, 2055}, 0, false, ""},
    {"Shape3", "", {120, 2400, 6375, 855}, 0, false, ""},
};

QRect pixels(Twips where) {
    // 15 twips to a pixel, rounded to the nearest.
    auto px = [](int twips) { return (twips + 7) / 15; };
    return {px(where.left), px(where.top), px(where.width), px(where.height)};
}

} // namespace

TEST_F(WindowTest, FrameIsFixedCaptionedAndCentred) {
    EXPECT_EQ(window->windowTitle(), "Vodadu");
    EXPECT_EQ(window->size(), QSize(437, 222));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    const QPoint screencentre = window->screen()->availableGeometry().center();
    // Centred within the few pixels of the window frame.
    EXPECT_NEAR(window->geometry().center().x(), screencentre.x(), 3);
    EXPECT_NEAR(window->geometry().center().y(), screencentre.y(), 3);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->windowIcon().availableSizes().value(0), QSize(32, 32));
}

TEST_F(WindowTest, EveryControlHasItsPlaceTextFontAndTooltip) {
    for (const ControlLook& look : layout) {
        SCOPED_TRACE(look.name);
        auto* control = find<QWidget>(look.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), pixels(look.where));
        EXPECT_EQ(textof(control), look.text);
        EXPECT_EQ(control->toolTip(), look.tooltip);
        const QFont font = control->font();
        if (look.points > 0) {
            EXPECT_EQ(font.family(), "Tahoma");
            EXPECT_DOUBLE_EQ(font.pointSizeF(), look.points);
            EXPECT_EQ(font.bold(), look.bold);
        }
    }
}

TEST_F(WindowTest, TahomaIsTheFaceActuallyUsed) {
    EXPECT_EQ(QFontInfo(box("splsize")->font()).family(), "Tahoma");
    EXPECT_TRUE(QFontInfo(button("cmdhelp")->font()).bold());
}

TEST_F(WindowTest, TextColoursFollowTheLayout) {
    const auto textcolour = [&](const char* name) {
        return find<QWidget>(name)->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(textcolour("Label6"), QColor(Qt::blue));
    EXPECT_EQ(textcolour("Label1(0)"), QColor(Qt::blue));
    EXPECT_EQ(textcolour("Label3"), QColor(Qt::red));
    EXPECT_EQ(textcolour("Label2(1)"), QColor(Qt::red));
    EXPECT_EQ(textcolour("Label1(1)"), QColor(Qt::red));
    const QColor buttontext = QGuiApplication::palette().color(QPalette::ButtonText);
    EXPECT_EQ(box("splsize")->palette().color(QPalette::Text), buttontext);
    EXPECT_EQ(box("splnum")->palette().color(QPalette::Text), buttontext);
}

TEST_F(WindowTest, StaticsLieBehindTheInputs) {
    const QObjectList children = window->children();
    const auto stack = [&](const char* name) { return children.indexOf(find<QWidget>(name)); };
    for (const char* behind : {"Shape1", "Shape2", "Shape3", "Frame1", "Frame2", "Label8"})
        for (const char* infront : {"openfile", "savefile", "cmdopen", "cmdsave", "cmdhelp"})
            EXPECT_LT(stack(behind), stack(infront)) << behind << " before " << infront;
    EXPECT_EQ(window->childAt(pixels({360, 480, 3495, 375}).center()), box("openfile"));
}

TEST_F(WindowTest, OpensInSizeModeWith1400) {
    auto* splsize = box("splsize");
    auto* splnum = box("splnum");
    EXPECT_FALSE(splsize->locked());
    EXPECT_EQ(splsize->backcolour(), toolkit::windowbackground);
    EXPECT_EQ(splsize->maxLength(), 7);
    EXPECT_TRUE(splnum->locked());
    EXPECT_EQ(splnum->backcolour(), toolkit::buttonface);
    EXPECT_EQ(splnum->maxLength(), 3);
    EXPECT_EQ(box("openfile")->backcolour(), toolkit::windowbackground);
    EXPECT_EQ(find<toolkit::ProgressBar>("progress")->Value(), 0.0f);
    auto* timer = find<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1500);
}

TEST_F(WindowTest, FocusStartsInSizeBoxAndTabsThroughTheTenInputsInOrder) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const char* order[] = {"splsize", "splnum",  "cmdopen",  "cmdsave", "openfile", "savefile",
                           "cmddoit", "cmdexit", "cmdabout", "cmdhelp", "splsize"};
    for (const char* name : order) {
        EXPECT_EQ(QApplication::focusWidget(), find<QWidget>(name)) << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}
