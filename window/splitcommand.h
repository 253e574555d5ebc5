// The Split command: checks the window's settings, shows the source size and any refusal,
// asks for confirmation, runs the split with its progress, reports the result, offers the
// delete lines and resets the window for the next file.
#pragma once

class frmmain;

// Click of cmddoit. A click while a split run is in progress is ignored: that run holds the
// plan and the run variables until it ends. A folder typed into the pieces path is taken
// first, as choosing that path in the Save dialog would (take_typed_pieces_folder), and one
// that does not exist is refused. A refusal or failure ends the command with its message
// and marks; a severe failure of the run ends the program after its message.
void split_command(frmmain& window);
