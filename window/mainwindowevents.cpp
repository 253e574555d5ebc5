// The events frmmain handles itself: the two mode switches, the floppy size and the other
// size presets, the credit line and the end of the program.
#include "window/mainwindow.h"
#include "window/toolkit.h"
#include "window/toolkittextbox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

namespace {

// Empties and locks the box of the mode being left, then unlocks the box of the mode being
// entered, giving it its tooltip; both switches run these steps in this order.
void entermode(toolkit::TextBox* leaving, toolkit::TextBox* entering, const QString& tooltip) {
    leaving->setText("");
    leaving->setToolTip("Click to enable");
    leaving->setlocked(true);
    leaving->setbackcolour(toolkit::buttonface);
    entering->setlocked(false);
    entering->setbackcolour(toolkit::windowbackground);
    entering->setToolTip(tooltip);
}

} // namespace

void frmmain::switchtonumbermode() {
    entermode(splsize, splnum, "Enter the number of parts to split ");
}

void frmmain::switchtosizemode() {
    entermode(splnum, splsize, "Enter size of one part.Double Click for floppy size.");
}

void frmmain::floppysize() {
    splsize->setText(QString::number(1400));
}

void frmmain::choose_size_preset(int kilobytes) {
    switchtosizemode();
    splsize->setText(QString::number(kilobytes));
}

void frmmain::credittick() {
    ++scrollpos;
    Timer1->setInterval(100);
    // The caption runs from the 1-based position scrollpos, at most 30 characters.
    Label6->setText(credittext.mid(scrollpos - 1, 30));
    if (scrollpos == 30) {
        Label6->setText(credittext);
        Timer1->setInterval(1500);
        scrollpos = 0;
    }
}

void frmmain::closeEvent(QCloseEvent*) {
    toolkit::endprogram();
}
