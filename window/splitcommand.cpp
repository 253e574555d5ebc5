// The Split command: the plan, its refusals, the confirmation, the run with its progress, the
// done message, the delete lines and the reset.
#include "window/splitcommand.h"
#include "window/mainwindow.h"
#include "window/pacedpump.h"
#include "window/texts.h"

#include "engine/scratchfolder.h"
#include "engine/sizetext.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"

#include <cstdint>
#include <exception>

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

SplitSettings settingsof(const frmmain& window) {
    return {window.splsize.locked() ? SplitMode::number : SplitMode::size, window.splsize.text(),
            window.splnum.text(), window.openfile.text(), window.savefile.text()};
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

// Runs the split with the window's reports; a severe failure ends the program.
void run(frmmain& window) {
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
        splitfile(window.openfile.text(), window.savefile.text(), window.state.partsize,
                  window.state.partcount, window.state.filesize, window.state, reports);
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
    run(window);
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
        const PlanOutcome outcome = makeplan(settingsof(window), window.state);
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
