// Doing what the command line asks, the same on every system.
#include "app/start.h"

#include "app/commandsplit.h"
#include "app/console.h"

namespace {

// Takes the request; does it and gives the exit status.
struct request_runner {
    const std::function<int(const window_request&)>& open_window;

    int operator()(const window_request& request) const { return open_window(request); }
    int operator()(const split_request& request) const { return run_command_split(request); }
    int operator()(print_request request) const {
        console_write(console_stream::output,
                      request == print_request::help ? help_text() : version_text());
        return 0;
    }
    int operator()(const usage_fault& fault) const {
        console_write(console_stream::error, fault.text);
        return 2;
    }
};

} // namespace

int run_command_line(const std::vector<std::string>& arguments,
                     const std::function<int(const window_request&)>& open_window) {
    return std::visit(request_runner{open_window}, read_command_line(arguments));
}
