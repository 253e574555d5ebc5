// The split from the command line: the window's plan, run and delete lines, with no window.
#pragma once

#include "app/commandline.h"

// Takes the request; splits as the window's Split does with the same settings, the pieces
// going to the folder of PIECES (or to PIECES itself when it is a folder), else to the
// current folder, which it moves there. On success prints one line naming what it wrote;
// on standard error, when it is a terminal, the piece being written, on one line rewritten
// in place. Gives the exit status: 0 done; 2 refused, with the refusal's text; 1 when the
// source cannot be read, a folder cannot be entered or the run fails, with what failed.
int run_command_split(const split_request& request);
