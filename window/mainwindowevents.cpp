// The events frmmain handles itself: the two mode switches, the floppy size, the credit
// line and the end of the program.
#include "window/mainwindow.h"
#include "window/toolkit.h"
#include "window/toolkittextbox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

void frmmain::switchtonumbermode() {
    splsize->setText("");
    splsize->setToolTip("Click to enable");
    splsize->setlocked(true);
    splsize->setbackcolour(toolkit::buttonface);
    splnum->setlocked(false);
    splnum->setbackcolour(toolkit::windowbackground);
    splnum->setToolTip("Enter the number of parts to split ");
}

void frmmain::switchtosizemode() {
    splnum->setText("");
    splnum->setToolTip("Click to enable");
    splnum->setlocked(true);
    splnum->setbackcolour(toolkit::buttonface);
    splsize->setlocked(false);
    splsize->setbackcolour(toolkit::windowbackground);
    splsize->setToolTip("Enter size of one part.Double Click for floppy size.");
}

void frmmain::floppysize() {
    splsize->setText(QString::number(1400));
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
