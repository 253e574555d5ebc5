// The texts of the program's command line, the same on every system.
#pragma once

namespace command_line_texts {

inline constexpr const char* description =
    "Cuts a file into numbered pieces and writes beside them a Windows batch file and a\n"
    "POSIX shell script that join them back.";
inline constexpr const char* file_argument = "The file to split, chosen as if by Browse.";
// Printed after "vodadu: " when the window cannot open.
inline constexpr const char* needs_display =
    "the window needs a display, and none could be opened (--size and --count split "
    "without one)";

} // namespace command_line_texts
