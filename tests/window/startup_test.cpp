// The window as it opens: every control of the layout with its text, place and tooltip, the
// size mode, and the focus with its order.
#include "windowfixture.h"

using toolkit::twips_place;
using namespace window_input;

namespace {

// Label, button, text box and frame each keep their text behind their own type, so the casts try
// them in turn. Any other kind gives an empty string, as the rows for the shapes expect.
std::string text_of(const toolkit::Control& control) {
    if (auto* label = dynamic_cast<const toolkit::Label*>(&control))
        return label->caption();
    if (auto* button = dynamic_cast<const toolkit::Button*>(&control))
        return button->caption();
    if (auto* box = dynamic_cast<const toolkit::TextBox*>(&control))
        return box->text();
    if (auto* frame = dynamic_cast<const toolkit::Frame*>(&control))
        return frame->caption();
    return {};
}

// Two places are equal when all four numbers agree; they are compared in twips, before any
// rounding to pixels.
bool operator==(const twips_place& a, const twips_place& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

} // namespace

TEST_F(WindowTest, EveryControlHasItsNameTextPlaceAndTooltip) {
    const frmmain& w = window;
    // clang-format off
    const struct { const toolkit::Control& control; const char* name; const char* text; twips_place where; const char* tooltip; } layout[] = {
        {w.cmdhelp,   "cmdhelp",   "Help!",            {5400, 240, 975, 375},   "How to use Vodadu"},
        {w.cmdabout,  "cmdabout",  "About",            {5400, 720, 975, 375},   "About  Vodadu"},
        {w.cmdexit,   "cmdexit",   "Exit",             {5400, 1200, 975, 375},  "Exit  Vodadu"},
        {w.cmddoit,   "cmddoit",   "Split",            {5400, 1680, 975, 375},  "Press to Split File"},
        {w.cmdopen,   "cmdopen",   "Browse...",        {3960, 480, 975, 375},   "Open file to split"},
        {w.cmdsave,   "cmdsave",   "Save",             {3960, 1560, 975, 375},  "Save splitted file as"},
        {w.openfile,  "openfile",  "",                 {360, 480, 3495, 375},   "Enter name with path of file to split"},
        {w.savefile,  "savefile",  "",                 {360, 1560, 3495, 375},  "Enter name and path of splitted file for saving"},
        {w.splsize,   "splsize",   "1400",             {1100, 2520, 1095, 360}, "Enter size of one part.Double Click for floppy size."},
        {w.splnum,    "splnum",    "",                 {3000, 2520, 615, 360},  "Click to enable"},
        {w.progress,  "progress",  "",                 {1320, 3000, 5055, 135}, "Splitted status"},
        {w.current,   "current",   "0/0",              {240, 2925, 1095, 255},  "Currently processed part X of Y"},
        {w.Label8,    "Label8",    "No File Selected", {3240, 1080, 1920, 255}, "Source File size in bytes"},
        {w.Label7,    "Label7",    "Size :-",          {2520, 1080, 615, 255},  ""},
        {w.Label6,    "Label6",    "Vizari's Vozuzor", {4320, 2520, 1815, 255}, "Designer"},
        {w.Label4,    "Label4",    "KB  ",             {2220, 2580, 300, 255},  ""},
        {w.Label3,    "Label3",    "Piece",            {3720, 2580, 495, 255},  ""},
        {w.Label2,    "Label2(1)", "By Size",          {360, 2575, 735, 285},   ""},
        {w.Label1[0], "Label1(0)", "or",               {2550, 2590, 195, 255},  ""},
        {w.Label1[1], "Label1(1)", "In",               {2775, 2590, 195, 255},  ""},
        {w.Frame1,    "Frame1",    "Select file to Split", {240, 240, 4815, 735}, ""},
        {w.Frame2,    "Frame2",    "Save pieces as",   {240, 1320, 4815, 735},  ""},
        {w.Shape1,    "Shape1",    "",                 {5280, 120, 1215, 2055}, ""},
        {w.Shape2,    "Shape2",    "",                 {120, 120, 5055, 2055},  ""},
        {w.Shape3,    "Shape3",    "",                 {120, 2400, 6375, 855},  ""},
    };
    // clang-format on
    EXPECT_EQ(window.form.caption(), "Vodadu");
    // The rows hold references to the window's own controls, so the loop reads their live state.
    // The trace adds the control's name to a failure, which otherwise would not tell the rows
    // apart.
    for (const auto& look : layout) {
        SCOPED_TRACE(look.name);
        EXPECT_EQ(look.control.name(), look.name);
        EXPECT_EQ(text_of(look.control), look.text);
        // The comparison is written out because EXPECT_EQ would look for the operator from inside
        // its own templates, where one in this file's unnamed namespace is not found.
        EXPECT_TRUE(look.control.where() == look.where);
        EXPECT_EQ(look.control.tooltip(), look.tooltip);
    }
}

// Exactly one of the size and number boxes is open for typing. The locked one has the button
// colour and the open one the window colour, so both the lock and the colour are checked for each.
TEST_F(WindowTest, OpensInSizeModeWith1400) {
    EXPECT_FALSE(window.splsize.locked());
    EXPECT_EQ(window.splsize.back_colour(), toolkit::window_background);
    EXPECT_TRUE(window.splnum.locked());
    EXPECT_EQ(window.splnum.back_colour(), toolkit::button_face);
    EXPECT_EQ(window.openfile.back_colour(), toolkit::window_background);
    EXPECT_EQ(window.savefile.back_colour(), toolkit::window_background);
    EXPECT_EQ(window.progress.Value(), 0.0f);
    EXPECT_EQ(window.Label6.fore_colour(), toolkit::blue);
    EXPECT_EQ(window.Label3.fore_colour(), toolkit::red);
}

// The list has eleven entries for ten inputs: the size box stands at both ends, which proves that
// Tab wraps round from the last input to the first.
TEST_F(WindowTest, FocusStartsInSizeBoxAndTabsThroughTheTenInputsInOrder) {
    const toolkit::Control* order[] = {&window.splsize, &window.splnum,   &window.cmdopen,
                                       &window.cmdsave, &window.openfile, &window.savefile,
                                       &window.cmddoit, &window.cmdexit,  &window.cmdabout,
                                       &window.cmdhelp, &window.splsize};
    for (const toolkit::Control* control : order) {
        // The test stops at the first wrong focus, since the next Tab would go to a control that
        // does not have it and the later failures would tell nothing.
        ASSERT_EQ(focused(), control) << control->name();
        press_key(*control, Key::tab);
    }
}

TEST_F(WindowTest, FocusAtStartOrByTabSelectsABoxsTextAndAClickPlacesTheCaret) {
    // Nothing has been clicked yet, so this depends on the focus and the selection that the window
    // opens with.
    type_text(window.splsize, "9");
    EXPECT_EQ(window.splsize.text(), "9") << "typing into the fresh size box replaces 1400";

    window.openfile.set_text("old source");
    // In the tab order the source box follows the Save button, so one Tab from there reaches it.
    // Its text is set beforehand, so that there is something to select.
    window.cmdsave.set_focus();
    press_key(window.cmdsave, Key::tab);
    ASSERT_EQ(focused(), &window.openfile);
    type_text(window.openfile, "n");
    // One typed letter replaces the whole text only if the Tab selected it; otherwise "old source"
    // would still be there.
    EXPECT_EQ(window.openfile.text(), "n");

    window.savefile.set_text("old");
    // A click gives focus as well but must not select the text, so that a user can edit in the
    // middle of a name.
    click(window.savefile);
    ASSERT_EQ(focused(), &window.savefile);
    type_text(window.savefile, "n");
    const std::string typed = window.savefile.text();
    // Three old letters and one new make four. The n may stand before or after "old", as the test
    // does not fix which side of the text the click falls on.
    EXPECT_EQ(typed.size(), 4u) << typed;
    EXPECT_NE(typed.find("old"), std::string::npos) << typed;
}
