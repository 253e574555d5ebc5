// The two input modes, the floppy size and the typing limits of the mode boxes.
#include "windowfixture.h"

#include "window/toolkit.h"

#include <QSignalSpy>

namespace {

void expectsizemode(toolkit::TextBox* splsize, toolkit::TextBox* splnum) {
    EXPECT_FALSE(splsize->locked());
    EXPECT_EQ(splsize->backcolour(), toolkit::windowbackground);
    EXPECT_EQ(splsize->toolTip(), "Enter size of one part.Double Click for floppy size.");
    EXPECT_TRUE(splnum->locked());
    EXPECT_EQ(splnum->backcolour(), toolkit::buttonface);
    EXPECT_EQ(splnum->toolTip(), "Click to enable");
    EXPECT_EQ(splnum->text(), "");
}

void expectnumbermode(toolkit::TextBox* splsize, toolkit::TextBox* splnum) {
    EXPECT_TRUE(splsize->locked());
    EXPECT_EQ(splsize->backcolour(), toolkit::buttonface);
    EXPECT_EQ(splsize->toolTip(), "Click to enable");
    EXPECT_EQ(splsize->text(), "");
    EXPECT_FALSE(splnum->locked());
    EXPECT_EQ(splnum->backcolour(), toolkit::windowbackground);
    EXPECT_EQ(splnum->toolTip(), "Enter the number of parts to split ");
}

// A double click as the system delivers it: press, release, press, double click, release.
void doubleclick(QWidget* control) {
    QTest::mouseDClick(control->window()->windowHandle(), Qt::LeftButton, {},
                       control->mapTo(control->window(), control->rect().center()));
}

} // namespace

TEST_F(WindowTest, ClickOnNumberBoxEntersNumberModeAndEmptiesSizeBox) {
    QTest::mouseClick(box("splnum"), Qt::LeftButton);
    expectnumbermode(box("splsize"), box("splnum"));
}

TEST_F(WindowTest, ClickOnSizeBoxEntersSizeModeKeepingNoSize) {
    QTest::mouseClick(box("splnum"), Qt::LeftButton);
    QTest::keyClicks(box("splnum"), "12");
    QTest::mouseClick(box("splsize"), Qt::LeftButton);
    expectsizemode(box("splsize"), box("splnum"));
    // The size typed before number mode does not come back.
    EXPECT_EQ(box("splsize")->text(), "");
}

TEST_F(WindowTest, RepeatedClickRepeatsTheSwitchAndClearsAMarkOnTheLockedBox) {
    auto* splsize = box("splsize");
    auto* splnum = box("splnum");
    splnum->setbackcolour(toolkit::attention);
    QTest::keyClicks(splsize, "77");
    QTest::mouseClick(splsize, Qt::LeftButton);
    expectsizemode(splsize, splnum);
    EXPECT_EQ(splsize->text(), "140077");

    QTest::mouseClick(splnum, Qt::LeftButton);
    splsize->setbackcolour(toolkit::attention);
    QTest::keyClicks(splnum, "5");
    QTest::mouseClick(splnum, Qt::LeftButton);
    expectnumbermode(splsize, splnum);
    EXPECT_EQ(splnum->text(), "5");
}

TEST_F(WindowTest, TypingStopsAtEachBoxsLimit) {
    auto* splsize = box("splsize");
    splsize->clear();
    QTest::keyClicks(splsize, "123456789");
    EXPECT_EQ(splsize->text(), "1234567");
    QTest::mouseClick(box("splnum"), Qt::LeftButton);
    QTest::keyClicks(box("splnum"), "12345");
    EXPECT_EQ(box("splnum")->text(), "123");
}

TEST_F(WindowTest, LockedBoxTakesFocusButRefusesTyping) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(box("splsize"), Qt::Key_Tab);
    auto* splnum = box("splnum");
    ASSERT_EQ(QApplication::focusWidget(), splnum);
    QTest::keyClicks(splnum, "42");
    EXPECT_EQ(splnum->text(), "");
    EXPECT_TRUE(splnum->locked());
}

TEST_F(WindowTest, DoubleClickInNumberModeSwitchesToSizeModeThenFillsFloppySize) {
    auto* splsize = box("splsize");
    QTest::mouseClick(box("splnum"), Qt::LeftButton);
    QTest::keyClicks(box("splnum"), "9");
    QStringList events;
    QObject::connect(splsize, &toolkit::TextBox::click, [&] { events << "Click"; });
    QObject::connect(splsize, &toolkit::TextBox::dblclick, [&] { events << "DblClick"; });
    doubleclick(splsize);
    EXPECT_EQ(events, QStringList({"Click", "DblClick"}));
    expectsizemode(splsize, box("splnum"));
    EXPECT_EQ(splsize->text(), "1400");
}

TEST_F(WindowTest, DoubleClickInSizeModeReplacesTypedSize) {
    auto* splsize = box("splsize");
    splsize->setText("5");
    doubleclick(splsize);
    EXPECT_EQ(splsize->text(), "1400");
}
