// The two input modes, the floppy size, the size presets and the typing limits of the mode
// boxes, by mouse and keyboard.
#include "windowfixture.h"

using namespace window_input;

namespace {

void expectsizemode(const frmmain& window) {
    EXPECT_FALSE(window.splsize.locked());
    EXPECT_EQ(window.splsize.backcolour(), toolkit::windowbackground);
    EXPECT_EQ(window.splsize.tooltip(), "Enter size of one part.Double Click for floppy size.");
    EXPECT_TRUE(window.splnum.locked());
    EXPECT_EQ(window.splnum.backcolour(), toolkit::buttonface);
    EXPECT_EQ(window.splnum.tooltip(), "Click to enable");
    EXPECT_EQ(window.splnum.text(), "");
}

void expectnumbermode(const frmmain& window) {
    EXPECT_TRUE(window.splsize.locked());
    EXPECT_EQ(window.splsize.backcolour(), toolkit::buttonface);
    EXPECT_EQ(window.splsize.tooltip(), "Click to enable");
    EXPECT_EQ(window.splsize.text(), "");
    EXPECT_FALSE(window.splnum.locked());
    EXPECT_EQ(window.splnum.backcolour(), toolkit::windowbackground);
    EXPECT_EQ(window.splnum.tooltip(), "Enter the number of parts to split ");
}

} // namespace

TEST_F(WindowTest, ClickOnNumberBoxEntersNumberModeAndEmptiesSizeBox) {
    click(window.splnum);
    expectnumbermode(window);
}

TEST_F(WindowTest, ClickOnSizeBoxEntersSizeModeKeepingNoSize) {
    click(window.splnum);
    typetext(window.splnum, "12");
    click(window.splsize);
    expectsizemode(window);
    // The size typed before number mode does not come back.
    EXPECT_EQ(window.splsize.text(), "");
}

TEST_F(WindowTest, RepeatedClickRepeatsTheSwitchAndClearsAMarkOnTheLockedBox) {
    window.splnum.setbackcolour(toolkit::attention);
    window.splsize.settext("");
    typetext(window.splsize, "77");
    click(window.splsize);
    expectsizemode(window);
    EXPECT_EQ(window.splsize.text(), "77");

    click(window.splnum);
    window.splsize.setbackcolour(toolkit::attention);
    typetext(window.splnum, "5");
    click(window.splnum);
    expectnumbermode(window);
    EXPECT_EQ(window.splnum.text(), "5");
}

TEST_F(WindowTest, TypingStopsAtEachBoxsLimit) {
    window.splsize.settext("");
    typetext(window.splsize, "123456789");
    EXPECT_EQ(window.splsize.text(), "1234567");
    click(window.splnum);
    typetext(window.splnum, "12345");
    EXPECT_EQ(window.splnum.text(), "123");
}

TEST_F(WindowTest, LockedBoxTakesFocusButRefusesTyping) {
    presskey(window.splsize, Key::tab);
    ASSERT_EQ(focused(), &window.splnum);
    typetext(window.splnum, "42");
    EXPECT_EQ(window.splnum.text(), "");
    EXPECT_TRUE(window.splnum.locked());
}

TEST_F(WindowTest, DoubleClickInNumberModeSwitchesToSizeModeThenFillsFloppySize) {
    click(window.splnum);
    typetext(window.splnum, "9");
    std::vector<std::string> events;
    const auto click_event = window.splsize.onclick, double_click_event = window.splsize.ondblclick;
    window.splsize.onclick = [&] {
        events.push_back("Click");
        click_event();
    };
    window.splsize.ondblclick = [&] {
        events.push_back("DblClick");
        double_click_event();
    };
    doubleclick(window.splsize);
    EXPECT_EQ(events, (std::vector<std::string>{"Click", "DblClick"}));
    expectsizemode(window);
    EXPECT_EQ(window.splsize.text(), "1400");
}

TEST_F(WindowTest, DoubleClickInSizeModeReplacesTypedSize) {
    window.splsize.settext("5");
    doubleclick(window.splsize);
    EXPECT_EQ(window.splsize.text(), "1400");
}

TEST_F(WindowTest, SpaceOnTheFocusedLockedNumberBoxEntersNumberModeAndTypingFollows) {
    presskey(window.splsize, Key::tab);
    ASSERT_EQ(focused(), &window.splnum);
    presskey(window.splnum, Key::space);
    EXPECT_FALSE(window.splnum.locked());
    EXPECT_TRUE(window.splsize.locked());
    EXPECT_EQ(window.splsize.text(), "");
    EXPECT_EQ(window.splnum.text(), "") << "the Space that switched types nothing";
    typetext(window.splnum, "12");
    EXPECT_EQ(window.splnum.text(), "12");
    // Space in the unlocked box is typed, as any character, and switches nothing.
    presskey(window.splnum, Key::space);
    EXPECT_EQ(window.splnum.text(), "12 ");
    EXPECT_FALSE(window.splnum.locked());
    // Back on the now locked size box, Space switches back.
    presskey(window.splnum, Key::backtab);
    ASSERT_EQ(focused(), &window.splsize);
    presskey(window.splsize, Key::space);
    EXPECT_FALSE(window.splsize.locked());
    EXPECT_EQ(window.splnum.text(), "");
}

TEST_F(WindowTest, EachSizePresetSetsItsSizeAndSizeModeAsTheDoubleClickDoes) {
    // clang-format off
    const struct { const char* caption; const char* size; } presets[] = {
        {"Floppy 1.44 MB", "1400"}, {"E-mail 10 MB", "10240"}, {"CD 700 MB", "716800"},
        {"DVD 4.7 GB", "4589843"},  {"FAT32 limit 4 GB", "4194303"},
    };
    // clang-format on
    const auto& choices = window.splsize.menu_choices();
    ASSERT_EQ(choices.size(), std::size(presets));
    for (std::size_t i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(presets[i].caption);
        click(window.splnum);
        typetext(window.splnum, "7");
        EXPECT_EQ(choices[i].caption, presets[i].caption);
        choices[i].chosen();
        EXPECT_EQ(window.splsize.text(), presets[i].size);
        expectsizemode(window);
        EXPECT_EQ(focused(), &window.splsize);
    }
    // The size chosen last is selected: typing replaces it.
    typetext(window.splsize, "5");
    EXPECT_EQ(window.splsize.text(), "5");
}
