// The program's one window, frmmain: its controls, its two input modes (size of one
// piece or number of pieces), the floppy-size shortcut, the credit line and the end of
// the program. The controls are public: the commands behind the buttons work on them.
#pragma once

#include "window/toolkitdialogs.h"

#include "engine/splitstate.h"

#include <QWidget>
#include <chrono>
#include <cstdint>

class QGroupBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace toolkit {
class TextBox;
class ProgressBar;
} // namespace toolkit

class frmmain : public QWidget {
    Q_OBJECT
public:
    // Builds the window with every control, connects their events and runs Load.
    frmmain();

    QPushButton *cmdhelp, *cmdabout, *cmdexit, *cmddoit, *cmdopen, *cmdsave;
    toolkit::TextBox *openfile, *savefile, *splsize, *splnum;
    toolkit::ProgressBar* progress;
    QLabel *current, *Label8, *Label7, *Label6, *Label4, *Label3, *Label2, *Label1[2];
    QGroupBox *Frame1, *Frame2;
    QFrame *Shape1, *Shape2, *Shape3;
    QTimer* Timer1;
    toolkit::CommonDialog opnsav;

    // The plan of the last Split and what its run left for appendbatch.
    SplitState state;
    // True while a split run is in progress; a Split clicked meanwhile is ignored.
    bool splitrunning = false;
    // Least run time between two event pumps of a split run: one frame at 60 Hz.
    std::chrono::milliseconds pump_frame_length{16};

    // Click of splsize: size mode, in full on every click.
    void switchtosizemode();
    // Click of splnum: number mode, in full on every click.
    void switchtonumbermode();
    // DblClick of splsize: the floppy size, 1400 KB.
    void floppysize();
    // A size chosen in splsize's context menu: as the double click, with that size.
    void choose_size_preset(int kilobytes);
    // Timer of Timer1: one step of the credit line.
    void credittick();

protected:
    // Any request to close the window ends the program, with no question.
    void closeEvent(QCloseEvent* event) override;

private:
    void makestatics();
    void makeinputs();
    void connectevents();
    void setfocusorder();
    void load();

    QString credittext;
    std::int16_t scrollpos = 0;
};
