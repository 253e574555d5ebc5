#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small model of how the Windows command interpreter reads one "copy" line of a batch
// file, to check that the names in it stand for themselves.

// One word of a copy command: a name with its quotes removed, or the "+" that joins sources.
struct CopyWord {
    std::string text;
    bool plus = false;
    bool operator==(const CopyWord&) const = default;
};

// Takes one line of a batch file (without its line end); gives its words as the interpreter
// reads them: "%%" becomes "%", double quotes group and are removed, blanks, tabs, ",", ";"
// and "=" outside quotes separate words, and "+" outside quotes joins sources. Gives nothing
// when the line could do more than copy files named literally: a lone "%" (an expansion),
// a control or non-ASCII byte, an unclosed quote, a wildcard, or any of & | < > ( ) ^
// outside quotes.
std::optional<std::vector<CopyWord>> copywords(std::string_view line);
