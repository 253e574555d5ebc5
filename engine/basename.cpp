// Base names of paths, and the file names that Windows reads as another file or a device.
#include "engine/basename.h"

#include "engine/utf8text.h"

#include <algorithm>
#include <array>
#include <cctype>

void append_name_character(std::string& name, std::string_view character) {
    if (character == "\\" || character == "/") {
        name.clear();
        return;
    }
    // A character of several bytes fails the size test, so it becomes one "_" however many bytes
    // it has.
    const bool printable = character.size() == 1 && character[0] > ' ' && character[0] < 0x7F;
    const bool special = character.find_first_of("<>:\"|?*!") != std::string_view::npos;
    name += printable && !special ? character : "_";
}

std::string basename_of(std::string_view path) {
    std::string name;
    // Each separator empties what was gathered, so only the last component is left: "a/b c" gives
    // "b_c", and "a/" gives an empty name.
    for_each_character(
        path, [&name](std::string_view character) { append_name_character(name, character); });
    return name;
}

bool windows_reads_otherwise(std::string_view name) {
    if (name.ends_with('.') || name.ends_with(' '))
        return true;
    // Without a "." find gives npos, and substr then takes the whole name.
    std::string stem(name.substr(0, name.find('.')));
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    constexpr std::array<std::string_view, 4> devices{"CON", "PRN", "AUX", "NUL"};
    if (std::find(devices.begin(), devices.end(), stem) != devices.end())
        return true;
    const bool port = stem.starts_with("COM") || stem.starts_with("LPT");
    // The size test comes before stem[3] is read, and it also keeps "COM" and "COM10" from
    // counting as ports.
    return port && stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
}
