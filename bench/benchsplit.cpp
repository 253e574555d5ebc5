// Splits one file as the window's Split command does, without the window:
//   vodadu_bench size|number TEXT SOURCE PIECES [--no-hashes]
// makes the plan from the size (KB) or number text, writes the pieces, the batch file and
// the join script with the pieces' SHA-256 (--no-hashes: no join script and no hashes, to
// measure what they cost) into the current folder, and prints the piece count, the longest time
// without an event pump and the peak resident memory.
#include "bench/peakmemory.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// The longest stretch between two event pumps, counting the start and the end of the run
// as pumps: the longest time the window would not respond.
class pump_watch {
public:
    void pump() {
        const Clock::time_point now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    long longest_microseconds() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(longest_).count();
    }

private:
    Clock::time_point last_ = Clock::now();
    Clock::duration longest_{};
};

// Takes the command line; fills the settings from it, giving false when it is not understood.
bool read_settings(int argc, char** argv, split_settings& settings, bool& hashes) {
    hashes = argc == 5;
    if (argc != 5 && (argc != 6 || std::string_view(argv[5]) != "--no-hashes"))
        return false;
    const std::string_view mode = argv[1];
    if (mode == "size") {
        settings.mode = split_mode::size;
        settings.size_text = argv[2];
    } else if (mode == "number") {
        settings.mode = split_mode::number;
        settings.number_text = argv[2];
    } else {
        return false;
    }
    settings.source_path = argv[3];
    settings.pieces_path = argv[4];
    return true;
}

// Takes a plan outcome that is no plan; reports it and gives the exit status.
int refused(const plan_outcome& outcome) {
    if (const auto* refusal = std::get_if<Refusal>(&outcome))
        std::fprintf(stderr, "refused (%d): %s\n", refusal->number, refusal->message.c_str());
    else
        std::fprintf(stderr, "no plan: %s\n", std::get<plan_failure>(outcome).reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    split_settings settings;
    bool hashes = true;
    if (!read_settings(argc, argv, settings, hashes)) {
        std::fprintf(stderr, "usage: %s size|number TEXT SOURCE PIECES [--no-hashes]\n", argv[0]);
        return 2;
    }
    split_state state;
    const plan_outcome outcome = makeplan(settings, state);
    const auto* plan = std::get_if<split_plan>(&outcome);
    if (!plan)
        return refused(outcome);
    pump_watch watch;
    try {
        splitfile(settings.source_path, settings.pieces_path, *plan, ".", state,
                  split_reports{{}, {}, [&watch] { watch.pump(); }}, hashes);
    } catch (const severe_failure& failure) {
        std::fprintf(stderr, "severe failure: %s\n", failure.what());
        return 1;
    }
    watch.pump();
    std::printf("pieces=%d gap_us=%ld peak_kib=%ld\n", static_cast<int>(plan->partcount),
                watch.longest_microseconds(), peak_memory_kib());
    return 0;
}
