// Doing what the command line asks, the same on every system; only opening the window is
// the system's own.
#pragma once

#include "app/commandline.h"

#include <functional>
#include <string>
#include <vector>

// Takes the arguments after the program's name (UTF-8) and the call that opens the window
// and runs it to its end, giving its exit status. Prints the usage or the version (status
// 0) or a usage fault (status 2), runs a split without a window (see run_command_split) or
// opens the window; gives the exit status.
int run_command_line(const std::vector<std::string>& arguments,
                     const std::function<int(const window_request&)>& open_window);
