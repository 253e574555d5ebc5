// The events frmmain handles itself: the two mode switches, the floppy size and the credit
// line.
#include "window/mainwindow.h"

#include "engine/utf8text.h"

namespace {

// Empties and locks the box of the mode being left, then unlocks the box of the mode being
// entered, giving it its tooltip; both switches run these steps in this order.
void entermode(toolkit::TextBox& leaving, toolkit::TextBox& entering, const std::string& tooltip) {
    leaving.settext("");
    leaving.settooltip("Click to enable");
    leaving.setlocked(true);
    leaving.setbackcolour(toolkit::buttonface);
    entering.setlocked(false);
    entering.setbackcolour(toolkit::windowbackground);
    entering.settooltip(tooltip);
}

// Takes a text, a 1-based character position and a count; gives at most that many
// characters from there, the empty text past the end.
std::string middle(const std::string& text, int from, int count) {
    std::string part;
    int position = 0;
    foreachcharacter(text, [&](std::string_view character) {
        ++position;
        if (position >= from && position < from + count)
            part += character;
    });
    return part;
}

} // namespace

void frmmain::switchtonumbermode() {
    entermode(splsize, splnum, "Enter the number of parts to split ");
}

void frmmain::switchtosizemode() {
    entermode(splnum, splsize, "Enter size of one part.Double Click for floppy size.");
}

void frmmain::floppysize() {
    splsize.settext(std::to_string(1400));
}

void frmmain::choose_size_preset(int kilobytes) {
    switchtosizemode();
    splsize.settext(std::to_string(kilobytes));
    // Also when the menu was opened on the locked size box from the number box.
    splsize.setfocus();
}

void frmmain::credittick() {
    ++scrollpos;
    Timer1.setinterval(100);
    Label6.setcaption(middle(credittext, scrollpos, 30));
    if (scrollpos == 30) {
        Label6.setcaption(credittext);
        Timer1.setinterval(1500);
        scrollpos = 0;
    }
}
