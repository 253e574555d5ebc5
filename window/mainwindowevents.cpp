// The events frmmain handles itself: the two mode switches, the floppy size and the credit
// line.
#include "window/mainwindow.h"

#include "engine/utf8text.h"

namespace {

// Empties and locks the box of the mode being left, then unlocks the box of the mode being
// entered, giving it its tooltip; both switches run these steps in this order.
void enter_mode(toolkit::TextBox& leaving, toolkit::TextBox& entering, const std::string& tooltip) {
    leaving.set_text("");
    leaving.set_tooltip("Click to enable");
    leaving.set_locked(true);
    leaving.set_back_colour(toolkit::button_face);
    entering.set_locked(false);
    entering.set_back_colour(toolkit::window_background);
    entering.set_tooltip(tooltip);
}

// Takes a text, a 1-based character position and a count; gives at most that many
// characters from there, the empty text past the end.
std::string middle(const std::string& text, int from, int count) {
    std::string part;
    int position = 0;
    for_each_character(text, [&](std::string_view character) {
        ++position;
        if (position >= from && position < from + count)
            part += character;
    });
    return part;
}

} // namespace

void frmmain::switch_to_number_mode() {
    enter_mode(splsize, splnum, "Enter the number of parts to split ");
}

void frmmain::switch_to_size_mode() {
    enter_mode(splnum, splsize, "Enter size of one part.Double Click for floppy size.");
}

void frmmain::floppy_size() {
    splsize.set_text(std::to_string(1400));
}

void frmmain::choose_size_preset(int kilobytes) {
    switch_to_size_mode();
    splsize.set_text(std::to_string(kilobytes));
    // Also when the menu was opened on the locked size box from the number box.
    splsize.set_focus();
}

void frmmain::credit_tick() {
    ++scrollpos;
    Timer1.set_interval(100);
    Label6.set_caption(middle(credittext, scrollpos, 30));
    if (scrollpos == 30) {
        Label6.set_caption(credittext);
        Timer1.set_interval(1500);
        scrollpos = 0;
    }
}
