// Reading the program's command line, the same on every system: the window with an optional
// FILE, or a split without a window, or a text to print.
#pragma once

#include "engine/splitplan.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// Open the window, with start_file chosen when it is not empty. toolkit_arguments are the
// options of the window's toolkit (Qt's -platform NAME, -style NAME, ...) with their values,
// in their order: on Linux they go to Qt, on Windows they have no effect.
struct window_request {
    std::string start_file;
    std::vector<std::string> toolkit_arguments;
};

// Split source without a window: amount is the text of --size (kilobytes) or of --count (the
// number of pieces), unchecked; pieces is the PIECES argument when given.
struct split_request {
    split_mode mode = split_mode::size;
    std::string amount;
    bool delete_lines = false;
    std::string source;
    std::optional<std::string> pieces;
};

// Print the usage (--help, --help-all, -h, -?) or the version (--version, -v), status 0.
enum class print_request { help, version };

// Arguments that do not fit the usage: text is the whole message for standard error, each
// line starting with "vodadu: " and the last pointing to --help; status 2.
struct usage_fault {
    std::string text;
};

using command_request = std::variant<window_request, split_request, print_request, usage_fault>;

// Takes the arguments after the program's name (UTF-8); gives what they ask for. Options may
// come before, between and after the other arguments; "--" ends them. A --help or --version
// asks for its text at once, whatever follows it. Throws nothing but std::bad_alloc.
command_request read_command_line(const std::vector<std::string>& arguments);

// The usage text that --help prints, and the version text.
std::string help_text();
std::string version_text();
