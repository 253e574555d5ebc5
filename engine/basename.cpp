#include "engine/basename.h"

#include "engine/utf8text.h"

void appendnamecharacter(std::string& name, std::string_view character) {
    if (character == "\\" || character == "/") {
        name.clear();
        return;
    }
    const bool printable = character.size() == 1 && character[0] > ' ' && character[0] < 0x7F;
    const bool special = character.find_first_of("<>:\"|?*") != std::string_view::npos;
    name += printable && !special ? character : "_";
}

std::string basenameof(std::string_view path) {
    std::string name;
    foreachcharacter(path,
                     [&name](std::string_view character) { appendnamecharacter(name, character); });
    return name;
}
