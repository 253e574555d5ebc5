// The window as Qt draws it: the fixed frame, each control where its twips say, in its
// Tahoma font and colours, the statics behind the inputs.
#include "qtwindow.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

QRect pixels(toolkit::twips_place where) {
    // 15 twips to a pixel, rounded to the nearest.
    auto px = [](int twips) { return (twips + 7) / 15; };
    // Each of the four values is rounded by itself: {360, 480, 3495, 375} becomes {24, 32, 233,
    // 25}, where 3495 + 7 = 3502 and 3502 / 15 gives 233. Adding 7 before the division rounds
    // correctly from 0 upwards.
    return {px(where.left), px(where.top), px(where.width), px(where.height)};
}

} // namespace

TEST_F(QtWindowTest, FrameIsFixedCaptionedAndCentred) {
    EXPECT_EQ(form()->windowTitle(), "Vodadu");
    // In twips this is 6555 by 3330, at 15 to a pixel.
    EXPECT_EQ(form()->size(), QSize(437, 222));
    // Equal limits are what keep the user from resizing the window.
    EXPECT_EQ(form()->minimumSize(), form()->maximumSize());
    const Qt::WindowFlags flags = form()->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    const QPoint screen_centre = form()->screen()->availableGeometry().center();
    // Centred within the few pixels of the window frame.
    EXPECT_NEAR(form()->geometry().center().x(), screen_centre.x(), 3);
    EXPECT_NEAR(form()->geometry().center().y(), screen_centre.y(), 3);
    EXPECT_FALSE(form()->windowIcon().isNull());
    // value(0) gives an invalid size when the icon offers none, so the check fails cleanly instead
    // of reading an empty list.
    EXPECT_EQ(form()->windowIcon().availableSizes().value(0), QSize(32, 32));
}

TEST_F(QtWindowTest, EveryControlLiesWhereItsTwipsSayInItsFont) {
    // clang-format off
    const struct { const char* name; double points; bool bold; } fonts[] = {
        {"cmdhelp", 9.75, true},   {"cmdabout", 9.75, true}, {"cmdexit", 9.75, true},
        {"cmddoit", 9.75, true},   {"cmdopen", 8.25, false}, {"cmdsave", 8.25, false},
        {"openfile", 8.25, false}, {"savefile", 8.25, false}, {"splsize", 9.75, true},
        {"splnum", 9.75, true},    {"current", 9.75, false}, {"Label8", 9.75, false},
        {"Label7", 9.75, false},   {"Label6", 9.75, false},  {"Label4", 9.75, false},
        {"Label3", 8.25, false},   {"Label2(1)", 8.25, false},
        // The window's own font.
        {"Label1(0)", 8.25, false}, {"Label1(1)", 8.25, false},
        {"Frame1", 8.25, false},   {"Frame2", 8.25, false},
    };
    // clang-format on
    const toolkit::Control* controls[] = {
        &window.cmdhelp,  &window.cmdabout, &window.cmdexit,  &window.cmddoit,   &window.cmdopen,
        &window.cmdsave,  &window.openfile, &window.savefile, &window.splsize,   &window.splnum,
        &window.progress, &window.current,  &window.Label8,   &window.Label7,    &window.Label6,
        &window.Label4,   &window.Label3,   &window.Label2,   &window.Label1[0], &window.Label1[1],
        &window.Frame1,   &window.Frame2,   &window.Shape1,   &window.Shape2,    &window.Shape3};
    // The expected place comes from the control's own twips, so this checks the conversion and the
    // placing, not the layout's numbers. The progress bar and the three shapes are checked for
    // place only and have no entry in fonts.
    for (const toolkit::Control* control : controls)
        EXPECT_EQ(toolkit::qt::widget_of(*control)->geometry(), pixels(control->where()))
            << control->name();
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.name);
        const QFont drawn = find(font.name)->font();
        EXPECT_EQ(drawn.family(), "Tahoma");
        // Compared as pointSizeF because the sizes have fractions, which pointSize would lose.
        EXPECT_DOUBLE_EQ(drawn.pointSizeF(), font.points);
        EXPECT_EQ(drawn.bold(), font.bold);
    }
}

TEST_F(QtWindowTest, TahomaIsTheFaceActuallyUsed) {
    // QFont repeats the family that was asked for, even if it is not installed; QFontInfo names
    // the one Qt found. Without this test a substitute font would go unnoticed above.
    EXPECT_EQ(QFontInfo(find("splsize")->font()).family(), "Tahoma");
    EXPECT_TRUE(QFontInfo(find("cmdhelp")->font()).bold());
}

TEST_F(QtWindowTest, TextColoursFollowTheLayout) {
    const auto text_colour = [&](const char* name) {
        return find(name)->palette().color(QPalette::WindowText);
    };
    // Pure blue and red hold only on a light background: under a dark palette these labels are
    // lightened to stay readable. The test therefore relies on a light application palette.
    EXPECT_EQ(text_colour("Label6"), QColor(Qt::blue));
    EXPECT_EQ(text_colour("Label1(0)"), QColor(Qt::blue));
    EXPECT_EQ(text_colour("Label3"), QColor(Qt::red));
    EXPECT_EQ(text_colour("Label2(1)"), QColor(Qt::red));
    EXPECT_EQ(text_colour("Label1(1)"), QColor(Qt::red));
    const QColor button_text = QGuiApplication::palette().color(QPalette::ButtonText);
    // Boxes draw their text with the Text role, labels with WindowText, so text_colour does not
    // serve here. The expected colour is read from the running palette, as it is no fixed value.
    EXPECT_EQ(find("splsize")->palette().color(QPalette::Text), button_text);
    EXPECT_EQ(find("splnum")->palette().color(QPalette::Text), button_text);
}

TEST_F(QtWindowTest, StaticsLieBehindTheInputs) {
    const QObjectList children = form()->children();
    // Qt keeps sibling widgets in stacking order, the later ones on top, so a lower index means
    // further behind. A missing name would give -1 and pass as behind, but find has already failed
    // the test by then.
    const auto stack = [&](const char* name) { return children.indexOf(find(name)); };
    for (const char* behind : {"Shape1", "Shape2", "Shape3", "Frame1", "Frame2", "Label8"})
        for (const char* in_front : {"openfile", "savefile", "cmdopen", "cmdsave", "cmdhelp"})
            EXPECT_LT(stack(behind), stack(in_front)) << behind << " before " << in_front;
    // Checks the order by its effect: childAt gives the topmost child at that point, here the
    // middle of the source box, so a static lying over it would be found instead.
    EXPECT_EQ(form()->childAt(pixels({360, 480, 3495, 375}).center()), find("openfile"));
}

TEST_F(QtWindowTest, TheBottomBandsLabelsHoldTheirTextsApartAndTheSizeLineStaysInItsFrame) {
    // Left to right, as the band reads: each text fits its label, and what each draws (a
    // label's text, a box's frame) ends at least a pixel before the next begins.
    const char* band[] = {"Label2(1)", "splsize", "Label4", "Label1(0)",
                          "Label1(1)", "splnum",  "Label3"};
    const auto drawn = [&](const char* name) {
        QRect place = find(name)->geometry();
        if (const auto* label = qobject_cast<const QLabel*>(find(name))) {
            const int width = label->fontMetrics().horizontalAdvance(label->text().trimmed());
            // The spare room in the label. Below zero the text is wider than its label; otherwise
            // half of it is the indent of centred text. With a 100 pixel label and a 60 pixel
            // text, room is 40 and the text starts 20 pixels in. Text not centred is taken to
            // start at the left edge.
            const int room = place.width() - width;
            EXPECT_GE(room, 0) << name << ": the text is cut";
            place.translate(label->alignment() & Qt::AlignHCenter ? room / 2 : 0, 0);
            place.setWidth(width);
        }
        return place;
    };
    for (std::size_t i = 0; i + 1 < std::size(band); ++i)
        EXPECT_LT(drawn(band[i]).right() + 1, drawn(band[i + 1]).left()) << band[i];
    EXPECT_LT(find("Label8")->geometry().right(), find("Shape2")->geometry().right());
}
