// The program's command line: vodadu [FILE], --help, --version.
#pragma once

#include <QString>

namespace toolkit {

// Takes main's arguments; call it before the application object exists, so that --help
// and --version also work where there is no display. They print their text and end the
// program with status 0; an unknown option or more than one FILE prints the fault and ends
// it with status 1. Gives the FILE argument, or an empty text for none.
QString read_command_line(int argc, char* argv[]);

} // namespace toolkit
