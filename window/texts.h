// The window's message texts.
#pragma once

#include <initializer_list>
#include <string>

// Takes the source path as typed; gives the message for a source that cannot be found.
inline std::string source_failure_message(const std::string& source_path) {
    return "File '" + source_path + "' not found or some unexpected error.";
}

// Takes the folder of the pieces path as typed; gives the message for one that does not exist.
inline std::string missing_pieces_folder_message(const std::string& folder) {
    return "The folder '" + folder +
           "' for the pieces does not exist.\r\nSPLITTING CAN NOT BE DONE.";
}

// Takes lines; gives them joined by CR LF, with no line break after the last.
inline std::string message_lines(std::initializer_list<std::string> lines) {
    std::string joined;
    for (const std::string& line : lines) {
        if (&line != lines.begin())
            joined += "\r\n";
        joined += line;
    }
    return joined;
}
