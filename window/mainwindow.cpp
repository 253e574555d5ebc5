// The window frmmain: its controls, their look and events, and Load.
#include "window/mainwindow.h"
#include "window/filecommands.h"
#include "window/splitcommand.h"
#include "window/toolkit.h"
#include "window/toolkitprogress.h"
#include "window/toolkittextbox.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using toolkit::makebutton;
using toolkit::makelabel;
using toolkit::tahoma;

namespace {

QLabel* withlook(QLabel* label, const QFont& font, Qt::Alignment alignment,
                 const QString& tooltip = {}) {
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setToolTip(tooltip);
    return label;
}

QPushButton* withlook(QPushButton* button, const QFont& font, const QString& tooltip) {
    button->setFont(font);
    button->setToolTip(tooltip);
    return button;
}

// The sizes offered in the size box's context menu, in KB.
struct size_preset_entry {
    const char* caption;
    int kilobytes;
};
const size_preset_entry size_presets[] = {
    {"Floppy 1.44 MB", 1400}, {"E-mail 10 MB", 10240},       {"CD 700 MB", 716800},
    {"DVD 4.7 GB", 4589843},  {"FAT32 limit 4 GB", 4194303},
};

} // namespace

frmmain::frmmain()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      opnsav(this) {
    setObjectName("frmmain");
    setWindowTitle("Vodadu");
    setWindowIcon(QIcon(":/icons/vodadu-32.png"));
    setFont(tahoma(8.25));
    setFixedSize(toolkit::topixels(6555), toolkit::topixels(3330));
    toolkit::set_dialog_owner(this);
    // Labels, frames and rectangles first, so the inputs and buttons lie in front of them.
    makestatics();
    makeinputs();
    connectevents();
    setfocusorder();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    load();
}

void frmmain::makestatics() {
    Shape1 = toolkit::makeshape(this, "Shape1", {5280, 120, 1215, 2055});
    Shape2 = toolkit::makeshape(this, "Shape2", {120, 120, 5055, 2055});
    Shape3 = toolkit::makeshape(this, "Shape3", {120, 2400, 6375, 855});
    Frame1 = toolkit::makeframe(this, "Frame1", "Select file to Split", {240, 240, 4815, 735});
    Frame2 = toolkit::makeframe(this, "Frame2", "Save pieces as", {240, 1320, 4815, 735});
    const QFont label = tahoma(9.75), small = tahoma(8.25);
    current = withlook(makelabel(this, "current", "", {240, 2925, 1095, 255}), label,
                       Qt::AlignHCenter, "Currently processed part X of Y");
    Label8 = withlook(makelabel(this, "Label8", "", {3240, 1080, 2055, 255}), label, Qt::AlignLeft,
                      "Source File size in bytes");
    Label7 = withlook(makelabel(this, "Label7", "Size :-", {2520, 1080, 615, 255}), label,
                      Qt::AlignHCenter);
    Label6 = withlook(makelabel(this, "Label6", "Vizari's Vozuzor", {4320, 2520, 1815, 255}), label,
                      Qt::AlignLeft, "Designer");
    toolkit::setforecolour(Label6, toolkit::blue);
    Label4 =
        withlook(makelabel(this, "Label4", "KB  ", {2250, 2580, 225, 255}), label, Qt::AlignLeft);
    Label3 =
        withlook(makelabel(this, "Label3", "Piece", {3720, 2580, 495, 255}), small, Qt::AlignLeft);
    toolkit::setforecolour(Label3, toolkit::red);
    Label2 = withlook(makelabel(this, "Label2(1)", "By Size", {360, 2575, 735, 285}), small,
                      Qt::AlignHCenter);
    toolkit::setforecolour(Label2, toolkit::red);
    // "or" and "In" keep the window's own font.
    Label1[0] = makelabel(this, "Label1(0)", "or", {2520, 2590, 135, 255});
    toolkit::setforecolour(Label1[0], toolkit::blue);
    Label1[1] = makelabel(this, "Label1(1)", "In", {2760, 2590, 135, 255});
    toolkit::setforecolour(Label1[1], toolkit::red);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1500);
}

void frmmain::makeinputs() {
    const QFont bold = tahoma(9.75, true), small = tahoma(8.25);
    cmdhelp = withlook(makebutton(this, "cmdhelp", "Help!", {5400, 240, 975, 375}), bold,
                       "How to use Vodadu");
    cmdabout = withlook(makebutton(this, "cmdabout", "About", {5400, 720, 975, 375}), bold,
                        "About  Vodadu");
    cmdexit =
        withlook(makebutton(this, "cmdexit", "Exit", {5400, 1200, 975, 375}), bold, "Exit  Vodadu");
    cmddoit = withlook(makebutton(this, "cmddoit", "Split", {5400, 1680, 975, 375}), bold,
                       "Press to Split File");
    cmdopen = withlook(makebutton(this, "cmdopen", "Browse...", {3960, 480, 975, 375}), small,
                       "Open file to split");
    cmdsave = withlook(makebutton(this, "cmdsave", "Save", {3960, 1560, 975, 375}), small,
                       "Save splitted file as");
    openfile = new toolkit::TextBox(this, "openfile", {360, 480, 3495, 375}, small,
                                    "Enter name with path of file to split");
    savefile = new toolkit::TextBox(this, "savefile", {360, 1560, 3495, 375}, small,
                                    "Enter name and path of splitted file for saving");
    splsize = new toolkit::TextBox(this, "splsize", {1100, 2520, 1095, 360}, bold,
                                   "Enter size of one part.Double Click for floppy size.");
    splsize->setMaxLength(7);
    toolkit::setforecolour(splsize, toolkit::buttontext);
    splnum = new toolkit::TextBox(this, "splnum", {3000, 2520, 615, 360}, bold, "Click to enable");
    splnum->setMaxLength(3);
    toolkit::setforecolour(splnum, toolkit::buttontext);
    progress = new toolkit::ProgressBar(this);
    progress->setObjectName("progress");
    progress->setToolTip("Splitted status");
    toolkit::place(progress, {1320, 3000, 5055, 135});
    // Screen readers announce each input by what a sighted user reads beside it.
    toolkit::set_reader_name(openfile, "Select file to Split");
    toolkit::set_reader_name(savefile, "Save pieces as");
    toolkit::set_reader_name(splsize, "By Size");
    toolkit::set_reader_name(splnum, "In … Piece");
    toolkit::set_reader_name(progress, "Splitted status");
}

void frmmain::connectevents() {
    connect(splsize, &toolkit::TextBox::click, this, &frmmain::switchtosizemode);
    connect(splsize, &toolkit::TextBox::dblclick, this, &frmmain::floppysize);
    connect(splnum, &toolkit::TextBox::click, this, &frmmain::switchtonumbermode);
    connect(Timer1, &QTimer::timeout, this, &frmmain::credittick);
    connect(cmdexit, &QPushButton::clicked, this, [] { toolkit::endprogram(); });
    connect(cmddoit, &QPushButton::clicked, this, [this] { splitcommand(*this); });
    connect(cmdopen, &QPushButton::clicked, this, [this] { browse(*this); });
    connect(cmdsave, &QPushButton::clicked, this, [this] { save(*this); });
    connect(cmdhelp, &QPushButton::clicked, this, &showhelp);
    connect(cmdabout, &QPushButton::clicked, this, &showabout);
    for (const size_preset_entry& preset : size_presets)
        splsize->add_menu_choice(preset.caption, [this, kilobytes = preset.kilobytes] {
            choose_size_preset(kilobytes);
        });
    toolkit::accept_file_drops(this,
                               [this](const QString& path) { choose_source_file(*this, path); });
}

void frmmain::setfocusorder() {
    QWidget* const order[] = {splsize,  splnum,  cmdopen, cmdsave,  openfile,
                              savefile, cmddoit, cmdexit, cmdabout, cmdhelp};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    splsize->setFocus();
}

void frmmain::load() {
    splnum->setlocked(true);
    splnum->setbackcolour(toolkit::buttonface);
    current->setText("0/0");
    splsize->setText(QString::number(1400));
    Label8->setText("No File Selected");
    credittext = "Vodadu by Vizari's Vozuzor.";
    toolkit::hidefromtasklist(this);
    Timer1->start();
}
