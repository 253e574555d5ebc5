// The program's one window, frmmain: its controls, its two input modes (size of one
// piece or number of pieces), the floppy-size shortcut, the credit line and the end of
// the program. The controls are public: the commands behind the buttons work on them.
#pragma once

#include "window/toolkit.h"
#include "window/toolkitdialogs.h"

#include "engine/splitstate.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class frmmain {
public:
    // Builds the window with every control, connects their events and runs Load.
    frmmain();

    toolkit::Window form;
    // Each control lies behind the ones made before it: the inputs in their focus order,
    // then the labels, frames and rectangles drawn on the window's surface.
    toolkit::TextBox splsize, splnum;
    toolkit::Button cmdopen, cmdsave;
    toolkit::TextBox openfile, savefile;
    toolkit::Button cmddoit, cmdexit, cmdabout, cmdhelp;
    toolkit::ProgressBar progress;
    toolkit::Label current, Label8, Label7, Label6, Label4, Label3, Label2, Label1[2];
    toolkit::Frame Frame1, Frame2;
    toolkit::Shape Shape1, Shape2, Shape3;
    toolkit::Timer Timer1;
    toolkit::CommonDialog opnsav;

    // The plan of the last Split and what its run left for appendbatch.
    split_state state;
    // True while a split run is in progress; a Split clicked meanwhile is ignored.
    bool split_running = false;
    // Least run time between two event pumps of a split run: one frame at 60 Hz.
    std::chrono::milliseconds pump_frame_length{16};

    // Shows the window.
    void show();

    // Click of splsize: size mode, in full on every click.
    void switch_to_size_mode();
    // Click of splnum: number mode, in full on every click.
    void switch_to_number_mode();
    // DblClick of splsize: the floppy size, 1400 KB.
    void floppy_size();
    // Timer of Timer1: one step of the credit line.
    void credit_tick();
    // A size chosen in splsize's context menu: size mode with that size, as the double click
    // gives 1400, and the focus in splsize.
    void choose_size_preset(int kilobytes);

private:
    void connect_events();
    void load();

    std::string credittext;
    std::int16_t scrollpos = 0;
};
