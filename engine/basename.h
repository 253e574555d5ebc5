#pragma once

#include <string>
#include <string_view>

// Base names are the last component of a path ("\" and "/" separate) in which every
// character that is not printable ASCII, a blank and each of < > : " | ? * becomes "_",
// so that the names stand for themselves in a batch file read in any code page.

// Takes a base name being built and the next character of a path (one UTF-8 character);
// adds that character to the name, or empties the name at a separator.
void appendnamecharacter(std::string& name, std::string_view character);

// Takes a path; gives its base name.
std::string basenameof(std::string_view path);
