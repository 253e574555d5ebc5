// The window's message texts.
#pragma once

#include <initializer_list>
#include <string>

// Takes the source path as typed; gives the message for a source that cannot be found.
inline std::string source_failure_message(const std::string& sourcepath) {
    return "File '" + sourcepath + "' not found or some unexpected error.";
}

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
