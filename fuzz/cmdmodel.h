// A small model of how the Windows command interpreter reads the join batch file's lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// It checks that the names in those lines stand for themselves.

// One word of a copy command: a name with its quotes removed, or the "+" that joins sources.
struct copy_word {
    std::string text;
    bool plus = false;
    bool operator==(const copy_word&) const = default;
};

// Takes one line of a batch file (without its line end); gives its words as the interpreter
// reads them: "%%" becomes "%", double quotes group and are removed, blanks, tabs, ",", ";"
// and "=" outside quotes separate words, and "+" outside quotes joins sources. Gives nothing
// when the line could do more than copy files named literally: a lone "%" (an expansion),
// a control or non-ASCII byte, an unclosed quote, a wildcard, or any of & | < > ( ) ^
// outside quotes.
std::optional<std::vector<copy_word>> copy_words(std::string_view line);

// What the line that stops a join before it writes over a file does: the name that it tests
// with "if exist" (quotes removed) and the text that it echoes before "goto :eof".
struct exist_stop_line {
    std::string name;
    std::string echoed;
    bool operator==(const exist_stop_line&) const = default;
};

// Takes one line of a batch file (without its line end); gives what it does when the
// interpreter reads it as "@if exist NAME (echo TEXT& goto :eof)", "%" expanded as for
// copy_words and TEXT echoed as it stands. Gives nothing when it could do anything else: a
// lone "%", a control or non-ASCII byte, an unclosed quote, a wildcard in NAME, any other
// word, or any of & | < > ( ) ^ outside quotes but for the "(", "&" and ")" of that form.
std::optional<exist_stop_line> read_exist_stop(std::string_view line);
