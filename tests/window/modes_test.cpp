// The two input modes, the floppy size, the size presets and the typing limits of the mode
// boxes, by mouse and keyboard.
#include "windowfixture.h"

using namespace window_input;

namespace {

// Checks both boxes down to the empty number box, but leaves the size box's text to the caller,
// since it depends on how size mode was reached: nothing after a plain switch, 77 after a repeated
// click, 1400 after a double click.
void expect_size_mode(const frmmain& window) {
    EXPECT_FALSE(window.splsize.locked());
    EXPECT_EQ(window.splsize.back_colour(), toolkit::window_background);
    EXPECT_EQ(window.splsize.tooltip(), "Enter size of one part.Double Click for floppy size.");
    EXPECT_TRUE(window.splnum.locked());
    EXPECT_EQ(window.splnum.back_colour(), toolkit::button_face);
    EXPECT_EQ(window.splnum.tooltip(), "Click to enable");
    EXPECT_EQ(window.splnum.text(), "");
}

// Mirrors expect_size_mode: here the size box must be empty, and the caller checks the number
// box's text where it matters.
void expect_number_mode(const frmmain& window) {
    EXPECT_TRUE(window.splsize.locked());
    EXPECT_EQ(window.splsize.back_colour(), toolkit::button_face);
    EXPECT_EQ(window.splsize.tooltip(), "Click to enable");
    EXPECT_EQ(window.splsize.text(), "");
    EXPECT_FALSE(window.splnum.locked());
    EXPECT_EQ(window.splnum.back_colour(), toolkit::window_background);
    EXPECT_EQ(window.splnum.tooltip(), "Enter the number of parts to split ");
}

} // namespace

TEST_F(WindowTest, ClickOnNumberBoxEntersNumberModeAndEmptiesSizeBox) {
    click(window.splnum);
    expect_number_mode(window);
}

TEST_F(WindowTest, ClickOnSizeBoxEntersSizeModeKeepingNoSize) {
    click(window.splnum);
    // Gives the switch back something to clear: expect_size_mode fails if the 12 is still there.
    type_text(window.splnum, "12");
    click(window.splsize);
    expect_size_mode(window);
    // The size typed before number mode does not come back.
    EXPECT_EQ(window.splsize.text(), "");
}

TEST_F(WindowTest, RepeatedClickRepeatsTheSwitchAndClearsAMarkOnTheLockedBox) {
    // The mark goes on the box that is locked at this point. The click below lands on the other
    // box, so the button face expected afterwards shows that a click in the current mode still
    // repaints its locked neighbour.
    window.splnum.set_back_colour(toolkit::attention);
    window.splsize.set_text("");
    type_text(window.splsize, "77");
    click(window.splsize);
    expect_size_mode(window);
    // Repeating the switch must not empty the box already in use.
    EXPECT_EQ(window.splsize.text(), "77");

    click(window.splnum);
    window.splsize.set_back_colour(toolkit::attention);
    type_text(window.splnum, "5");
    click(window.splnum);
    expect_number_mode(window);
    EXPECT_EQ(window.splnum.text(), "5");
}

TEST_F(WindowTest, TypingStopsAtEachBoxsLimit) {
    window.splsize.set_text("");
    // Keys past the limit are dropped and do not push out earlier ones: of nine digits the first
    // seven stay. Seven are just enough for the largest presets, such as 4589843.
    type_text(window.splsize, "123456789");
    EXPECT_EQ(window.splsize.text(), "1234567");
    click(window.splnum);
    type_text(window.splnum, "12345");
    EXPECT_EQ(window.splnum.text(), "123");
}

TEST_F(WindowTest, LockedBoxTakesFocusButRefusesTyping) {
    // Tab moves the focus without changing the mode, which is why the number box is still locked
    // at the end.
    press_key(window.splsize, Key::tab);
    ASSERT_EQ(focused(), &window.splnum);
    type_text(window.splnum, "42");
    EXPECT_EQ(window.splnum.text(), "");
    EXPECT_TRUE(window.splnum.locked());
}

TEST_F(WindowTest, DoubleClickInNumberModeSwitchesToSizeModeThenFillsFloppySize) {
    click(window.splnum);
    type_text(window.splnum, "9");
    std::vector<std::string> events;
    // The handlers are copied before they are replaced, so that each wrapper can log its event and
    // then run the real one. A wrapper that called the member itself would call itself without
    // end.
    const auto click_event = window.splsize.on_click,
               double_click_event = window.splsize.on_double_click;
    window.splsize.on_click = [&] {
        events.push_back("Click");
        click_event();
    };
    window.splsize.on_double_click = [&] {
        events.push_back("DblClick");
        double_click_event();
    };
    double_click(window.splsize);
    // One double click must run each handler once, Click first: Click leaves number mode, then
    // DblClick fills in the size.
    EXPECT_EQ(events, (std::vector<std::string>{"Click", "DblClick"}));
    expect_size_mode(window);
    EXPECT_EQ(window.splsize.text(), "1400");
}

TEST_F(WindowTest, DoubleClickInSizeModeReplacesTypedSize) {
    window.splsize.set_text("5");
    double_click(window.splsize);
    EXPECT_EQ(window.splsize.text(), "1400");
}

TEST_F(WindowTest, SpaceOnTheFocusedLockedNumberBoxEntersNumberModeAndTypingFollows) {
    press_key(window.splsize, Key::tab);
    ASSERT_EQ(focused(), &window.splnum);
    // On a locked box Space acts as a click does, and the same key press must not also end up as
    // text.
    press_key(window.splnum, Key::space);
    EXPECT_FALSE(window.splnum.locked());
    EXPECT_TRUE(window.splsize.locked());
    EXPECT_EQ(window.splsize.text(), "");
    EXPECT_EQ(window.splnum.text(), "") << "the Space that switched types nothing";
    type_text(window.splnum, "12");
    EXPECT_EQ(window.splnum.text(), "12");
    // Space in the unlocked box is typed, as any character, and switches nothing.
    press_key(window.splnum, Key::space);
    EXPECT_EQ(window.splnum.text(), "12 ");
    EXPECT_FALSE(window.splnum.locked());
    // Back on the now locked size box, Space switches back.
    press_key(window.splnum, Key::back_tab);
    ASSERT_EQ(focused(), &window.splsize);
    press_key(window.splsize, Key::space);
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
    // Has to stop the test on a mismatch, because the loop uses one index for both lists and would
    // read past the end of presets.
    ASSERT_EQ(choices.size(), std::size(presets));
    for (std::size_t i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(presets[i].caption);
        // Each round starts in number mode with a 7 in the box, so every preset has to switch the
        // mode and clear the count itself and cannot profit from the round before.
        click(window.splnum);
        type_text(window.splnum, "7");
        EXPECT_EQ(choices[i].caption, presets[i].caption);
        choices[i].chosen();
        // The sizes fit units of 1024 bytes: 10 MB is 10 * 1024 = 10240, 4.7 GB is 4700000000 /
        // 1024 rounded down to 4589843, and the FAT32 limit is 4 * 1024 * 1024 less one, 4194303.
        EXPECT_EQ(window.splsize.text(), presets[i].size);
        expect_size_mode(window);
        EXPECT_EQ(focused(), &window.splsize);
    }
    // The size chosen last is selected: typing replaces it.
    type_text(window.splsize, "5");
    EXPECT_EQ(window.splsize.text(), "5");
}
