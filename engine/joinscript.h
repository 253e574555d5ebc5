// The lines of the join batch file.
#pragma once

#include <string>
#include <string_view>

// Each line ends with CR LF. Names are base names (see basename.h), so the lines are plain
// ASCII.

// Takes a base name and a piece index; gives the piece's file name, such as "part.12".
std::string piecefilename(std::string_view base, int index);

// Takes a file name; gives it as the command interpreter must read it: bare when made only of
// letters, digits, ".", "_" and "-", otherwise between double quotes with each "%" doubled.
std::string scriptword(std::string_view name);

// Takes the pieces' base, the join target and the piece count; gives the "copy /b" line
// that joins the pieces in index order into the target, without its line end.
std::string joinline(std::string_view piecebase, std::string_view target, int count);

// Takes the pieces' base, the join target and the piece count; gives the batch file as a run
// writes it: a line that moves into the batch file's own folder (network shares included),
// so that it joins there whatever the current folder; a line that stops, saying why, when a
// file or folder of the target's name exists already, which copy would write over; and the
// join line.
std::string join_batch_text(std::string_view piecebase, std::string_view target, int count);

// Takes the join target and the source length; gives the line that ends the batch file
// unless the joined file exists with exactly that many bytes, so that a missing or short
// piece or a full disk never leads to the pieces being deleted.
std::string guardline(std::string_view target, double filesize);

// Takes the pieces' base, the join target and the piece count; gives the "del " line of
// every piece followed by the line by which the batch file deletes itself.
std::string deletelines(std::string_view piecebase, std::string_view target, int count);
