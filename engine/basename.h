// Base names of paths, and the file names that Windows reads as another file or a device.
#pragma once

#include <string>
#include <string_view>

// Base names are the last component of a path ("\" and "/" separate) in which every
// character that is not printable ASCII, a blank and each of < > : " | ? * ! becomes "_",
// so that the names stand for themselves in a batch file read in any code page, with or
// without delayed expansion (which reads "!").

// Takes a base name being built and the next character of a path (one UTF-8 character);
// adds that character to the name, or empties the name at a separator.
void append_name_character(std::string& name, std::string_view character);

// Takes a path; gives its base name.
std::string basename_of(std::string_view path);

// Takes a file name; gives true when Windows would open another file or a device under it:
// the name ends in "." or a blank (Windows drops those, so "x.." is "x" and "..." the folder
// itself), or its part before the first "." is CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to
// LPT9 in any case ("aux.c" and "con.txt.0" are devices too).
bool windows_reads_otherwise(std::string_view name);
