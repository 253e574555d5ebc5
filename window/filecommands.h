// Browse, Save, Help and About: picking the source and the pieces path through the shared
// dialog opnsav, and the two fixed texts.
#pragma once

#include <string>

class frmmain;

// Click of cmdopen: picks the source into openfile, shows its size in Label8 and proposes
// its bare name in savefile. Each step that fails is skipped without a message. A cancelled
// dialog changes nothing.
void browse(frmmain& window);

// Does what Browse does when the file at path (UTF-8) is chosen in its dialog: dropped
// files and the file the program starts with come this way.
void choose_source_file(frmmain& window, const std::string& path);

// The file named on the command line: chosen as by choose_source_file when it is a file
// that can be read; otherwise the Split command's message for a source it cannot find,
// and the window stays as it opened.
void open_start_file(frmmain& window, const std::string& path);

// Takes the file named on the command line (empty: none); shows a new window, opens that
// file in it as open_start_file does, and runs the window's events until the program ends.
// Gives its exit status.
int run_main_window(const std::string& start_file);

// Click of cmdsave: picks the pieces path into savefile; the dialog also moves the current
// directory, where the pieces are written, to the chosen folder. Nothing in it can fail.
// A cancelled dialog changes nothing.
void save(frmmain& window);

// The pieces path typed into savefile, when it names a folder: does what choosing that path
// in the Save dialog does (savefile holds its full path, the current directory becomes its
// folder). Gives false, changing nothing, when that folder does not exist; a bare name
// changes nothing.
bool take_typed_pieces_folder(frmmain& window);

// Click of cmdhelp and of cmdabout: the help text and the about text.
void show_help();
void show_about();
