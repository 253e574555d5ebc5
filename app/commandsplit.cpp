// The split from the command line: the settings it makes of its arguments, the engine's
// plan and run, and what it prints.
#include "app/commandsplit.h"

#include "app/console.h"
#include "window/texts.h"

#include "engine/batchfile.h"
#include "engine/currentfolder.h"
#include "engine/filefailure.h"
#include "engine/sizetext.h"
#include "engine/splitrun.h"
#include "engine/utf8path.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The settings of a split and the folder its outputs go to (empty: the current folder).
struct command_settings {
    split_settings settings;
    fs::path folder;
};

// The one place that runs the engine: into folder, the plan of the settings and, once it
// is accepted, the run and with delete_lines the delete lines, as the window's Split and its
// "Yes" do. Throws file_failure when the folder cannot be entered, the run fails
// (severe_failure) or the delete lines cannot be written.
plan_outcome split_on_engine(const command_settings& command, bool delete_lines, split_state& state,
                             const split_reports& reports) {
    std::error_code error;
    if (!command.folder.empty() && (fs::current_path(command.folder, error), error))
        throw file_failure(command.folder, error.message());
    const fs::path folder = current_folder(error);
    if (error)
        throw file_failure(".", error.message());
    const split_settings& settings = command.settings;
    plan_outcome outcome = makeplan(settings, state, folder);
    if (const split_plan* plan = std::get_if<split_plan>(&outcome)) {
        splitfile(settings.source_path, settings.pieces_path, *plan, folder, state, reports);
        if (delete_lines)
            appendbatch(state);
    }
    return outcome;
}

// Takes the request; gives its settings: the source by absolute path, as Browse fills it in,
// and the pieces' name and folder from PIECES, or the source's file name as Browse proposes.
command_settings settings_of(const split_request& request) {
    command_settings command;
    split_settings& settings = command.settings;
    settings.mode = request.mode;
    settings.size_text = settings.number_text = request.amount;
    if (!request.source.empty())
        settings.source_path = utf8_from_path(fs::absolute(path_from_utf8(request.source)));
    const fs::path pieces = path_from_utf8(request.pieces.value_or(""));
    // PIECES names the pieces, or it is absent or a folder and the source's name stands; an
    // empty PIECES stays empty, for the plan to refuse.
    std::error_code error;
    if (request.pieces && !request.pieces->empty() && !fs::is_directory(pieces, error)) {
        command.folder = pieces.parent_path();
        settings.pieces_path = utf8_from_path(pieces.filename());
    } else if (!request.pieces || !request.pieces->empty()) {
        command.folder = pieces;
        if (!settings.source_path.empty())
            settings.pieces_path = fGetFileNameFromPath(settings.source_path);
    }
    return command;
}

// Takes a text and its lines (ended by "\r\n" or "\n"); writes each on standard error
// after "vodadu: ".
void print_error(const std::string& text) {
    std::string lines = "vodadu: ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        lines += text[i];
        if (text[i] == '\n')
            lines += "vodadu: ";
    }
    console_write(console_stream::error, lines + "\n");
}

// The progress line on a terminal: "piece K of N", rewritten in place, cleared at the end.
class progress_line {
public:
    progress_line() : shown_(error_is_terminal()) {}
    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;
    ~progress_line() {
        if (shown_ && !last_.empty())
            console_write(console_stream::error, "\r" + std::string(last_.size(), ' ') + "\r");
    }
    void show(int k, int n) {
        if (!shown_)
            return;
        last_ = "piece " + std::to_string(k) + " of " + std::to_string(n);
        console_write(console_stream::error, "\r" + last_);
    }

private:
    bool shown_;
    std::string last_;
};

// Takes the state of a completed run and whether it added the delete lines; gives the line
// that names what it wrote.
std::string written_line(const split_state& state, bool delete_lines) {
    const int count = int(state.partcount);
    return "Wrote " + std::to_string(count) + " pieces " + piece_file_name(state.piecename, 0) +
           " to " + piece_file_name(state.piecename, count - 1) + ", " + state.basename +
           ".bat and " + state.basename + ".sh" +
           (delete_lines ? " (which delete the pieces after joining)" : "") + " in " +
           utf8_from_path(state.folder) + "\n";
}

// Takes the request and the outcome of its plan; prints the refusal or failure, and gives
// the exit status.
int report_unplanned(const split_request& request, const plan_outcome& outcome) {
    if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
        print_error(refusal->message);
        return 2;
    }
    print_error(source_failure_message(request.source) + "\n" +
                std::get<plan_failure>(outcome).reason);
    return 1;
}

} // namespace

int run_command_split(const split_request& request) {
    split_state state;
    plan_outcome outcome;
    try {
        const command_settings command = settings_of(request);
        progress_line progress;
        split_reports reports;
        reports.piece = [&progress](int k, int n) { progress.show(k, n); };
        outcome = split_on_engine(command, request.delete_lines, state, reports);
    } catch (const std::exception& failure) {
        print_error(failure.what());
        return 1;
    }
    if (!std::holds_alternative<split_plan>(outcome))
        return report_unplanned(request, outcome);
    console_write(console_stream::output, written_line(state, request.delete_lines));
    return 0;
}
