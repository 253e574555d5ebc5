// The window's message texts.
#pragma once

#include <initializer_list>
#include <string>

// Takes lines; gives them joined by CR LF, with no line break after the last.
inline std::string messagelines(std::initializer_list<std::string> lines) {
    std::string joined;
    for (const std::string& line : lines) {
        if (&line != lines.begin())
            joined += "\r\n";
        joined += line;
    }
    return joined;
}
