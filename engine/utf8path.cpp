// A path's UTF-8 text, alike on every system; the path of a UTF-8 text is the system's
// (linux/utf8path.cpp, win32/utf8path.cpp).
#include "engine/utf8path.h"

#include <string>

std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
