// Runs one split as the window does, in the folder given, so that the fault tests can run
// it under strace, ulimit, a small file system or a timeout, stop it or run two at once. Usage:
//   splitdriver [--blocks] [--shrink] [--hold FILE] [--oneline] FOLDER size|number TEXT SOURCE
//               PIECES
//   splitdriver [--blocks] FOLDER unplanned PARTSIZE,PARTCOUNT,FILESIZE SOURCE PIECES
// --blocks refuses the kernel's in-place copies (the block path); --shrink cuts the source to
// half its length once the first piece is written; --hold makes FILE once the first piece is
// written and waits until it is removed; --oneline adds no delete lines; --gaps prints, after
// the outcome, the longest time in milliseconds that the split and the delete lines went
// without letting events run ("longest pump gap N"); --end-when-placing ends the program
// as Exit does, from the first pump that comes while the old files are being moved aside. Prints
// the outcome ("done N", "refused N", "failed REASON", "severe WHAT", "appendfailed WHAT") and then
// every file of FOLDER, one a line, after "files:". Exits with 0 done, 2 refused, 3 failed, 4
// severe, 5 when the delete lines could not be added, 1 for a wrong call.
#include "engine/filecallthread.h"
#include "engine/scratchfolder.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "support/kernelcopy.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Call {
    bool blocks = false;
    bool shrink = false;
    bool one_line = false;
    bool gaps = false;
    bool end_when_placing = false;
    std::string hold;
    std::string folder, mode, text, source, pieces;
};

// Takes the arguments; gives the call, or nothing when they do not fit the usage.
std::optional<Call> read_call(int argc, char** argv) {
    Call call;
    int i = 1;
    for (; i < argc && std::string(argv[i]).starts_with("--"); ++i) {
        const std::string option = argv[i];
        if (option == "--blocks")
            call.blocks = true;
        else if (option == "--shrink")
            call.shrink = true;
        else if (option == "--oneline")
            call.one_line = true;
        else if (option == "--gaps")
            call.gaps = true;
        else if (option == "--end-when-placing")
            call.end_when_placing = true;
        else if (option == "--hold" && i + 1 < argc)
            call.hold = argv[++i];
        else
            return std::nullopt;
    }
    if (argc - i != 5)
        return std::nullopt;
    call.folder = argv[i];
    call.mode = argv[i + 1];
    call.text = argv[i + 2];
    call.source = argv[i + 3];
    call.pieces = argv[i + 4];
    return call;
}

// Takes the call; plans the split as the window does, or reads the plan given.
plan_outcome plan(const Call& call, split_state& state) {
    if (call.mode == "unplanned") {
        double partsize = 0, partcount = 0, filesize = 0;
        if (std::sscanf(call.text.c_str(), "%lf,%lf,%lf", &partsize, &partcount, &filesize) != 3)
            return plan_failure{"unreadable plan '" + call.text + "'"};
        return plan_of(call.source, call.pieces, partsize, partcount, filesize);
    }
    const split_mode mode = call.mode == "size" ? split_mode::size : split_mode::number;
    split_settings settings{mode, call.text, call.text, call.source, call.pieces};
    return makeplan(settings, state);
}

// Gives true when a scratch folder of the current folder holds an old file moved aside.
bool placing() {
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().starts_with("vodadu-") &&
            fs::exists(entry.path() / "o0"))
            return true;
    return false;
}

// Takes a file name; makes the file and waits until someone removes it.
void hold_on(const std::string& file) {
    std::ofstream{file};
    while (fs::exists(file))
        ::usleep(10000);
}

// Takes the call; runs it and gives the exit status, printing the outcome.
int run(const Call& call) {
    split_state state;
    const plan_outcome outcome = plan(call, state);
    const auto* planned = std::get_if<split_plan>(&outcome);
    if (const auto* refused = std::get_if<Refusal>(&outcome)) {
        std::cout << "refused " << refused->number << "\n" << refused->message << "\n";
        return 2;
    }
    if (const auto* failure = std::get_if<plan_failure>(&outcome)) {
        std::cout << "failed " << failure->reason << "\n";
        return 3;
    }
    split_reports reports;
    using clock = std::chrono::steady_clock;
    clock::time_point last = clock::now();
    clock::duration longest{};
    reports.pump = [&] {
        longest = std::max(longest, clock::now() - last);
        last = clock::now();
        if (call.end_when_placing && placing()) {
            remove_scratch_folders();
            std::_Exit(0);
        }
    };
    // The piece report of the second piece comes once the first piece is written.
    reports.piece = [&](int k, int) {
        if (k != 2)
            return;
        if (call.shrink)
            fs::resize_file(call.source, fs::file_size(call.source) / 2);
        if (!call.hold.empty())
            hold_on(call.hold);
    };
    try {
        splitfile(call.source, call.pieces, *planned, ".", state, reports);
    } catch (const file_failure& failure) {
        std::cout << "severe " << failure.what() << "\n";
        return 4;
    }
    try {
        if (!call.one_line)
            appendbatch(state);
    } catch (const file_failure& failure) {
        std::cout << "appendfailed " << failure.what() << "\n";
        return 5;
    }
    reports.pump();
    std::cout << "done " << state.partcount << "\n";
    if (call.gaps)
        std::cout << "longest pump gap "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << "\n";
    return 0;
}

// Prints every file of the current folder, sorted, after a line "files:".
void list_folder() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.insert(entry.path().filename().string());
    std::cout << "files:\n";
    for (const std::string& name : names)
        std::cout << name << "\n";
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit must come back as a failed write, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::optional<Call> call = read_call(argc, argv);
    if (!call) {
        std::cerr
            << "usage: splitdriver [--blocks] [--shrink] [--hold FILE] FOLDER MODE TEXT SOURCE "
               "PIECES\n";
        return 1;
    }
    if (call->blocks && !refuse_kernel_copy()) {
        std::perror("cannot refuse copy_file_range and splice");
        return 1;
    }
    if (::chdir(call->folder.c_str()) != 0) {
        std::perror(call->folder.c_str());
        return 1;
    }
    // The file call thread starts here, not at the first slow create, which comes sooner or
    // later under strace: the sanitizer build's runtime writes into a pipe of its own when a
    // kind of thread first starts, and the fault tests count the run's writes past those.
    run_file_calls([] {}, {});
    const int status = run(*call);
    list_folder();
    return status;
}
