// The lines of the join batch file.
#include "engine/joinscript.h"

#include <cmath>

namespace {

constexpr std::string_view lineend = "\r\n";

// Takes a name; gives true when the interpreter reads it as it stands, without quotes.
bool bareword(std::string_view name) {
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

// Takes a name; gives it with each "%" doubled, as a batch file must write a literal "%".
std::string doublepercent(std::string_view name) {
    std::string doubled;
    for (const char c : name) {
        doubled += c;
        if (c == '%')
            doubled += '%';
    }
    return doubled;
}

} // namespace

std::string piecefilename(std::string_view base, int index) {
    return std::string(base) + "." + std::to_string(index);
}

std::string scriptword(std::string_view name) {
    if (bareword(name))
        return std::string(name);
    return "\"" + doublepercent(name) + "\"";
}

std::string joinline(std::string_view piecebase, std::string_view target, int count) {
    std::string line = "copy /b ";
    for (int i = 0; i < count; ++i)
        line += scriptword(piecefilename(piecebase, i)) + (i + 1 < count ? " + " : " ");
    return line + scriptword(target);
}

std::string join_batch_text(std::string_view piecebase, std::string_view target, int count) {
    // The target stands between quotes in both places, so that "&", "(" or ")" in it neither
    // ends the echo nor the block.
    const std::string quoted = "\"" + doublepercent(target) + "\"";
    return "@pushd \"%~dp0\"" + std::string(lineend) + "@if exist " + quoted + " (echo " + quoted +
           " exists already: nothing was joined.& goto :eof)" + std::string(lineend) +
           joinline(piecebase, target, count) + std::string(lineend);
}

std::string guardline(std::string_view target, double filesize) {
    // The size is compared as text, which also holds for files of 2 GiB and more.
    const std::string bytes = std::to_string(std::llround(filesize));
    return "for %%F in (\"" + doublepercent(target) + "\") do if not \"%%~zF\"==\"" + bytes +
           "\" goto :eof" + std::string(lineend);
}

std::string deletelines(std::string_view piecebase, std::string_view target, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "del " + scriptword(piecefilename(piecebase, i)) + std::string(lineend);
    return lines + "DEL \"" + doublepercent(target) + ".bat\"" + std::string(lineend);
}
