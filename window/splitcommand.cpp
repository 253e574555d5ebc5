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

toolkit::TextBox& boxof(frmmain& window, SplitInput input) {
    switch (input) {
    case SplitInput::size:
        return window.splsize;
    case SplitInput::number:
        return window.splnum;
    case SplitInput::source:
        return window.openfile;
    case SplitInput::pieces:
        break;
    }
    return window.savefile;
}

// A locked mode box keeps its colour, so a mark on it outlasts the next Split.
void clearmarks(frmmain& window) {
    for (toolkit::TextBox* box : {&window.splsize, &window.splnum})
        if (!box->locked())
            box->setbackcolour(toolkit::windowbackground);
    window.openfile.setbackcolour(toolkit::windowbackground);
    window.savefile.setbackcolour(toolkit::windowbackground);
}

// Takes a pieces path; gives true when the name after its folder holds nothing but blanks.
bool pieces_name_missing(const std::string& piecespath) {
    const std::size_t separator = piecespath.find_last_of("\\/");
    const std::size_t name = separator == std::string::npos ? 0 : separator + 1;
    return piecespath.find_first_not_of(' ', name) == std::string::npos;
}

// A pieces name of blanks alone, or none after its folder, is refused as an empty one.
SplitSettings settingsof(const frmmain& window) {
    const std::string piecespath = window.savefile.text();
    return {window.splsize.locked() ? SplitMode::number : SplitMode::size, window.splsize.text(),
            window.splnum.text(), window.openfile.text(),
            pieces_name_missing(piecespath) ? std::string() : piecespath};
}

// A folder typed into the pieces path is taken as the Save dialog takes it; gives the
// refusal when it does not exist.
std::optional<Refusal> take_pieces_folder(frmmain& window) {
    const std::string piecespath = window.savefile.text();
    if (pieces_name_missing(piecespath) || take_typed_pieces_folder(window))
        return std::nullopt;
    const std::string folder = utf8_from_path(path_from_utf8(piecespath).parent_path());
    return Refusal{0,
                   missing_pieces_folder_message(folder),
                   {SplitInput::pieces},
                   SplitInput::pieces,
                   std::nullopt};
}

// Gives the folder of the outputs: the window's current folder, which its dialogs move.
std::filesystem::path outputsfolder() {
    std::error_code unknown;
    return current_folder(unknown);
}

void showsourcesize(frmmain& window, double filesize) {
    window.Label8.setcaption(fFormatGrouped(filesize / 1024) + " KBytes");
}

void showrefusal(frmmain& window, const Refusal& refusal) {
    toolkit::msgbox(refusal.message, toolkit::styleerror, "Vodadu - Error");
    for (SplitInput input : refusal.marked)
        boxof(window, input).setbackcolour(toolkit::attention);
    if (refusal.focus)
        boxof(window, *refusal.focus).setfocus();
}

void showfailure(frmmain& window) {
    toolkit::msgbox(source_failure_message(window.openfile.text()), toolkit::styleerror,
                    "Vodadu - Error");
    window.openfile.setbackcolour(toolkit::attention);
    window.openfile.setfocus();
}

bool confirmed(const SplitPlan& plan) {
    const double n = plan.partcount;
    const std::string question = messagelines({
        "File will be split in " + whole(n) + " parts.",
        "",
        "Part '0 to " + whole(n - 2) + "' of " + SpaceValue(plan.partsize),
        "Part '" + whole(n - 1) + "' of " + SpaceValue(plan.lastsize),
        "",
        "         SPLIT...???",
    });
    return toolkit::msgbox(question, toolkit::stylequestion, "Vodadu - Split Confirm") ==
           toolkit::answeryes;
}

// Takes the window and its plan; runs the split with the window's reports, in the window's
// current folder. A severe failure ends the program.
void run(frmmain& window, const SplitPlan& plan) {
    paced_event_pump pump(window.pump_frame_length, toolkit::doevents);
    const SplitReports reports{
        [&](int k, int n) {
            window.current.setcaption(std::to_string(k) + "/" + std::to_string(n));
        },
        [&](int k, int n) { window.progress.setValue(float(k) / float(n) * 100.0f); },
        [&pump] { pump(); }};
    window.splitrunning = true;
    // Exit or the close box during the run end the program at once; its scratch files go.
    toolkit::whenending(remove_scratch_folders);
    try {
        splitfile(window.openfile.text(), window.savefile.text(), plan, outputsfolder(),
                  window.state, reports);
    } catch (const std::exception&) {
        toolkit::msgbox("Unexpected Error while splitting. Application will close.",
                        toolkit::styleerror, "Vodadu - Severe Error");
        toolkit::endprogram(1);
    }
    window.splitrunning = false;
}

void reportdone(const frmmain& window) {
    const std::string done = messagelines({
        "Specified file splitted in " + whole(window.state.partcount) + " parts.",
        "",
        "Batch file '" + window.state.basename + ".bat" + "' created.",
    });
    toolkit::msgbox(done, toolkit::styleinformation, "Vodadu - File Splitted");
}

void offerdeletelines(const frmmain& window) {
    const std::string question = messagelines({"", "'DELETE' pieces after joinig ?' Click YES."});
    if (toolkit::msgbox(question, toolkit::stylequestion, "Vodadu - Option") == toolkit::answeryes)
        appendbatch(window.state);
}

void reset(frmmain& window) {
    window.switchtosizemode();
    // The focus comes after the fresh size, so that this is selected and typing replaces it.
    window.splsize.settext(std::to_string(1400));
    window.splsize.setfocus();
    window.openfile.settext("");
    window.savefile.settext("");
    window.progress.setValue(0);
    window.current.setcaption("0/0");
    window.Label8.setcaption("No File Selected");
}

// The steps after a plan was made; a failure here is the command's general failure.
void splitplanned(frmmain& window, const SplitPlan& plan) {
    if (!confirmed(plan))
        return;
    run(window, plan);
    reportdone(window);
    offerdeletelines(window);
    reset(window);
}

} // namespace

void splitcommand(frmmain& window) {
    if (window.splitrunning)
        return;
    clearmarks(window);
    try {
        if (const std::optional<Refusal> refusal = take_pieces_folder(window)) {
            showrefusal(window, *refusal);
            return;
        }
        const PlanOutcome outcome = makeplan(settingsof(window), window.state, outputsfolder());
        if (const auto* plan = std::get_if<SplitPlan>(&outcome)) {
            showsourcesize(window, plan->filesize);
            splitplanned(window, *plan);
        } else if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
            if (refusal->filesize)
                showsourcesize(window, *refusal->filesize);
            showrefusal(window, *refusal);
        } else {
            showfailure(window);
        }
    } catch (const std::exception&) {
        showfailure(window);
    }
}
