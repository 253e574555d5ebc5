// The Split command: the plan, its refusals, the confirmation, the run with its progress, the
// done message, the delete lines and the reset.
#include "window/splitcommand.h"
#include "window/filecommands.h"
#include "window/mainwindow.h"
#include "window/pacedpump.h"
#include "window/texts.h"

#include "engine/currentfolder.h"
#include "engine/scratchfolder.h"
#include "engine/sizetext.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "engine/utf8path.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace {

std::string whole(double number) {
    return std::to_string(std::int64_t(number));
}

toolkit::TextBox& box_of(frmmain& window, split_input input) {
    switch (input) {
    case split_input::size:
        return window.splsize;
    case split_input::number:
        return window.splnum;
    case split_input::source:
        return window.openfile;
    case split_input::pieces:
        break;
    }
    return window.savefile;
}

// A locked mode box keeps its colour, so a mark on it outlasts the next Split.
void clear_marks(frmmain& window) {
    for (toolkit::TextBox* box : {&window.splsize, &window.splnum})
        if (!box->locked())
            box->set_back_colour(toolkit::window_background);
    window.openfile.set_back_colour(toolkit::window_background);
    window.savefile.set_back_colour(toolkit::window_background);
}

// Takes a pieces path; gives true when the name after its folder holds nothing but blanks.
bool pieces_name_missing(const std::string& pieces_path) {
    const std::size_t separator = pieces_path.find_last_of("\\/");
    const std::size_t name = separator == std::string::npos ? 0 : separator + 1;
    return pieces_path.find_first_not_of(' ', name) == std::string::npos;
}

// A pieces name of blanks alone, or none after its folder, is refused as an empty one.
split_settings settings_of(const frmmain& window) {
    const std::string pieces_path = window.savefile.text();
    return {window.splsize.locked() ? split_mode::number : split_mode::size, window.splsize.text(),
            window.splnum.text(), window.openfile.text(),
            pieces_name_missing(pieces_path) ? std::string() : pieces_path};
}

// A folder typed into the pieces path is taken as the Save dialog takes it; gives the
// refusal when it does not exist.
std::optional<Refusal> take_pieces_folder(frmmain& window) {
    const std::string pieces_path = window.savefile.text();
    if (pieces_name_missing(pieces_path) || take_typed_pieces_folder(window))
        return std::nullopt;
    const std::string folder = utf8_from_path(path_from_utf8(pieces_path).parent_path());
    return Refusal{0,
                   missing_pieces_folder_message(folder),
                   {split_input::pieces},
                   split_input::pieces,
                   std::nullopt};
}

// Gives the folder of the outputs: the window's current folder, which its dialogs move.
std::filesystem::path outputs_folder() {
    std::error_code unknown;
    return current_folder(unknown);
}

void show_source_size(frmmain& window, double filesize) {
    window.Label8.set_caption(format_grouped(filesize / 1024) + " KBytes");
}

void show_refusal(frmmain& window, const Refusal& refusal) {
    toolkit::msg_box(refusal.message, toolkit::style_error, "Vodadu - Error");
    for (split_input input : refusal.marked)
        box_of(window, input).set_back_colour(toolkit::attention);
    if (refusal.focus)
        box_of(window, *refusal.focus).set_focus();
}

void show_failure(frmmain& window) {
    toolkit::msg_box(source_failure_message(window.openfile.text()), toolkit::style_error,
                     "Vodadu - Error");
    window.openfile.set_back_colour(toolkit::attention);
    window.openfile.set_focus();
}

bool confirmed(const split_plan& plan) {
    const double n = plan.partcount;
    const std::string question = message_lines({
        "File will be split in " + whole(n) + " parts.",
        "",
        "Part '0 to " + whole(n - 2) + "' of " + SpaceValue(plan.partsize),
        "Part '" + whole(n - 1) + "' of " + SpaceValue(plan.lastsize),
        "",
        "         SPLIT...???",
    });
    return toolkit::msg_box(question, toolkit::style_question, "Vodadu - Split Confirm") ==
           toolkit::answer_yes;
}

// Takes the window and its plan; runs the split with the window's reports, in the window's
// current folder. A severe failure ends the program.
void run(frmmain& window, const split_plan& plan) {
    paced_event_pump pump(window.pump_frame_length, toolkit::do_events);
    const split_reports reports{
        [&](int k, int n) {
            window.current.set_caption(std::to_string(k) + "/" + std::to_string(n));
        },
        [&](int k, int n) { window.progress.setValue(float(k) / float(n) * 100.0f); },
        [&pump] { pump(); }};
    window.split_running = true;
    // Exit or the close box during the run end the program at once; its scratch files go.
    toolkit::when_ending(remove_scratch_folders);
    try {
        splitfile(window.openfile.text(), window.savefile.text(), plan, outputs_folder(),
                  window.state, reports);
    } catch (const std::exception&) {
        toolkit::msg_box("Unexpected Error while splitting. Application will close.",
                         toolkit::style_error, "Vodadu - Severe Error");
        toolkit::end_program(1);
    }
    window.split_running = false;
}

void report_done(const frmmain& window) {
    const std::string done = message_lines({
        "Specified file splitted in " + whole(window.state.partcount) + " parts.",
        "",
        "Batch file '" + window.state.basename + ".bat" + "' created.",
    });
    toolkit::msg_box(done, toolkit::style_information, "Vodadu - File Splitted");
}

void offer_delete_lines(const frmmain& window) {
    const std::string question = message_lines({"", "'DELETE' pieces after joinig ?' Click YES."});
    if (toolkit::msg_box(question, toolkit::style_question, "Vodadu - Option") ==
        toolkit::answer_yes)
        appendbatch(window.state);
}

void reset(frmmain& window) {
    window.switch_to_size_mode();
    // The focus comes after the fresh size, so that this is selected and typing replaces it.
    window.splsize.set_text(std::to_string(1400));
    window.splsize.set_focus();
    window.openfile.set_text("");
    window.savefile.set_text("");
    window.progress.setValue(0);
    window.current.set_caption("0/0");
    window.Label8.set_caption("No File Selected");
}

// The steps after a plan was made; a failure here is the command's general failure.
void split_planned(frmmain& window, const split_plan& plan) {
    if (!confirmed(plan))
        return;
    run(window, plan);
    report_done(window);
    offer_delete_lines(window);
    reset(window);
}

} // namespace

void split_command(frmmain& window) {
    if (window.split_running)
        return;
    clear_marks(window);
    try {
        if (const std::optional<Refusal> refusal = take_pieces_folder(window)) {
            show_refusal(window, *refusal);
            return;
        }
        const plan_outcome outcome = makeplan(settings_of(window), window.state, outputs_folder());
        if (const auto* plan = std::get_if<split_plan>(&outcome)) {
            show_source_size(window, plan->filesize);
            split_planned(window, *plan);
        } else if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
            if (refusal->filesize)
                show_source_size(window, *refusal->filesize);
            show_refusal(window, *refusal);
        } else {
            show_failure(window);
        }
    } catch (const std::exception&) {
        show_failure(window);
    }
}
