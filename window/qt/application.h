// Starting the Qt backend: the command line (vodadu [FILE], --help, --version), then the
// application object.
#pragma once

#include <string>

namespace toolkit::qt {

// Takes main's arguments. Reads the command line before any application object exists, so
// that --help and --version also work where there is no display: they print their text and
// end the program with status 0; an unknown option or more than one FILE prints the fault
// and ends it with status 1. Then makes the application object, which lives until the
// program ends, and registers the Tahoma faces that Wine ships where the system has no
// Tahoma. Gives the FILE argument (UTF-8), or an empty text for none.
std::string start_application(int& argc, char** argv);

} // namespace toolkit::qt
