// The command line of vodadu.exe: vodadu [FILE], --help, --version, as on Linux.
#pragma once

#include <string>
#include <vector>

// Takes the arguments after the program's name, in UTF-8. --help (-h, -?) and --version
// (-v) show their text and end the program with status 0; an unknown option or more than
// one FILE shows the fault with the help and ends it with status 1. "--" ends the options.
// The text goes to the console or file the program's output goes to, or to the console
// of the program that started it, or else into a message box. Gives the FILE argument, or
// an empty text for none.
std::string read_command_line(const std::vector<std::string>& arguments);
