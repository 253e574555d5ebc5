// The texts of the program's command line, the same on every system.
#pragma once

namespace command_line_texts {

inline constexpr const char* description =
    "Cuts a file into numbered pieces and writes beside them a Windows batch file that joins "
    "them back.";
inline constexpr const char* file_argument = "The file to split, chosen as if by Browse.";

} // namespace command_line_texts
