// Reading the program's command line, the same on every system.
#include "app/commandline.h"

#include "window/commandlinetexts.h"

#include <array>
#include <optional>
#include <string_view>

namespace {

// The options Qt's application object reads from the command line, without their dash, and
// whether each takes the next argument as its value ("-style fusion" or "-style=fusion").
struct toolkit_option {
    std::string_view name;
    bool takes_value;
};
constexpr std::array<toolkit_option, 18> toolkit_options{{
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
}};

// Takes an argument that starts with "-"; gives Qt's option it names ("-name", "--name" or
// either with "=value"), if any.
std::optional<toolkit_option> toolkit_option_of(std::string_view argument) {
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const bool joined = argument.find('=') != std::string_view::npos;
    argument = argument.substr(0, argument.find('='));
    for (const toolkit_option& option : toolkit_options)
        if (option.name == argument)
            return toolkit_option{option.name, option.takes_value && !joined};
    return std::nullopt;
}

usage_fault fault(const std::string& what) {
    return {"vodadu: " + what + "\nvodadu: Try 'vodadu --help' for more information.\n"};
}

// The arguments as read so far.
struct reading {
    std::optional<split_mode> mode;
    std::string amount;
    bool delete_lines = false;
    std::vector<std::string> operands;
    std::vector<std::string> toolkit_arguments;
};

// Takes the reading, the mode an option names and its value; records them, or gives the
// fault when a mode was given already.
std::optional<usage_fault> take_mode(reading& read, split_mode mode, std::string value) {
    if (read.mode)
        return fault("give only one --size or --count");
    read.mode = mode;
    read.amount = std::move(value);
    return std::nullopt;
}

// Takes what was read; gives the request it makes, or the fault in it.
command_request request_of(reading& read) {
    if (!read.mode) {
        if (read.delete_lines)
            return fault("--delete needs --size or --count");
        if (read.operands.size() > 1)
            return fault("more than one FILE given");
        return window_request{read.operands.empty() ? std::string() : read.operands.front(),
                              std::move(read.toolkit_arguments)};
    }
    if (read.operands.empty())
        return fault("--size and --count need the FILE to split");
    if (read.operands.size() > 2)
        return fault("more arguments than FILE and PIECES given");
    return split_request{*read.mode, read.amount, read.delete_lines, read.operands[0],
                         read.operands.size() > 1 ? std::optional(read.operands[1]) : std::nullopt};
}

// The arguments and the position of the next one to read.
struct argument_cursor {
    const std::vector<std::string>& arguments;
    std::size_t next = 0;

    bool more() const { return next < arguments.size(); }
    const std::string& take() { return arguments[next++]; }
};

// Takes an option of ours that takes a value and the cursor after it; gives the value after
// its "=", or else the next argument, or nothing when there is none.
std::optional<std::string> option_value(const std::string& option, argument_cursor& cursor) {
    if (const auto equals = option.find('='); equals != std::string::npos)
        return option.substr(equals + 1);
    if (cursor.more())
        return cursor.take();
    return std::nullopt;
}

// Takes an argument that starts with "-" (not "-" or "--" alone), the cursor after it and the
// reading; records the option (and its value), or gives what it asks for at once: a text to
// print or a usage fault.
std::optional<command_request> read_option(const std::string& argument, argument_cursor& cursor,
                                           reading& read) {
    const std::string name = argument.substr(0, argument.find('='));
    if (argument == "--help" || argument == "--help-all" || argument == "-h" || argument == "-?")
        return print_request::help;
    if (argument == "--version" || argument == "-v")
        return print_request::version;
    if (argument == "--delete") {
        read.delete_lines = true;
    } else if (name == "--size" || name == "--count") {
        const std::optional<std::string> value = option_value(argument, cursor);
        if (!value)
            return fault("option '" + name + "' needs a value");
        if (auto refused =
                take_mode(read, name == "--size" ? split_mode::size : split_mode::number, *value))
            return *refused;
    } else if (const auto option = toolkit_option_of(argument)) {
        read.toolkit_arguments.push_back(argument);
        if (option->takes_value && cursor.more())
            read.toolkit_arguments.push_back(cursor.take());
    } else {
        return fault("unknown option '" + argument + "'");
    }
    return std::nullopt;
}

} // namespace

command_request read_command_line(const std::vector<std::string>& arguments) {
    argument_cursor cursor{arguments};
    reading read;
    bool options = true;
    while (cursor.more()) {
        const std::string& argument = cursor.take();
        if (!options || argument == "-" || !argument.starts_with("-"))
            read.operands.push_back(argument);
        else if (argument == "--")
            options = false;
        else if (auto done = read_option(argument, cursor, read))
            return *done;
    }
    return request_of(read);
}

std::string help_text() {
    return std::string("Usage: vodadu [options] [FILE]\n"
                       "       vodadu --size KB [--delete] FILE [PIECES]\n"
                       "       vodadu --count N [--delete] FILE [PIECES]\n") +
           command_line_texts::description +
           "\n\n"
           "Without --size or --count it opens the window. With one of them it splits FILE\n"
           "without a window and without a display, with the same checks as the window's\n"
           "Split, and prints a last line naming what it wrote.\n\n"
           "Options:\n"
           "  -h, --help     Displays this help (--help-all: the same).\n"
           "  -v, --version  Displays version information.\n"
           "  --size KB      Splits FILE into pieces of KB kilobytes (1024 bytes).\n"
           "  --count N      Splits FILE into N pieces (2 to 200).\n"
           "  --delete       Lets the batch file and the join script also delete the\n"
           "                 pieces and themselves after joining.\n\n"
           "Arguments:\n"
           "  FILE           " +
           command_line_texts::file_argument +
           "\n"
           "  PIECES         The name of the pieces, as in the Save box (default: FILE's\n"
           "                 name). They are written in PIECES' folder, or in the current\n"
           "                 folder; PIECES may also be a folder.\n\n"
           "On Linux the window also takes Qt's options (-platform NAME, -display NAME,\n"
           "-style NAME, ...); on Windows and for a split they have no effect.\n\n"
           "Exit status: 0 done; 1 a failure (a file that cannot be read or written, no\n"
           "display for the window); 2 settings that cannot be split, or a usage error.\n";
}

std::string version_text() {
    return "vodadu " VODADU_VERSION "\n";
}
