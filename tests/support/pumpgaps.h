// The longest time a split run leaves the window without an event pump, measured on a
// busy machine.
#pragma once

#include "engine/splitrun.h"

#include <algorithm>
#include <chrono>
#include <vector>

// Takes a run (called with the reports whose pump it must pass on) and a bound; runs it up
// to three times, until one run's longest gap between pumps, its start and its end is below
// the bound, and gives the least such gap. One run may meet a file call that stalls for a
// second while other programs flood the same disk (the kernel holds back a writer whose
// dirty pages pile up), which no pump can cover; a run that stops pumping does so in every
// round.
template <typename Run>
std::chrono::steady_clock::duration best_longest_pump_gap(Run run,
                                                          std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    Clock::duration best = Clock::duration::max();
    for (int round = 0; round < 3 && best >= bound; ++round) {
        std::vector<Clock::time_point> pumps{Clock::now()};
        split_reports reports;
        reports.pump = [&pumps] { pumps.push_back(Clock::now()); };
        run(reports);
        pumps.push_back(Clock::now());
        Clock::duration longest{};
        for (std::size_t i = 1; i < pumps.size(); ++i)
            longest = std::max(longest, pumps[i] - pumps[i - 1]);
        best = std::min(best, longest);
    }
    return best;
}
