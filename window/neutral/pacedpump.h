// The event pump of a split run, paced to the screen: pending window events run at most
// once a frame of run time, however often the run offers to let them run.
#pragma once

#include "window/neutral/toolkit.h"

#include <chrono>

// A run offers a pump after every piece and during long pieces; a person sees nothing of
// pumps closer than one frame, while each one costs a repaint. The controls still take
// every piece's values; they are painted at the next pump that runs.
class paced_event_pump {
public:
    explicit paced_event_pump(std::chrono::milliseconds frame) : frame_length(frame) {}

    void operator()() {
        if (std::chrono::steady_clock::now() - last_pump_end < frame_length)
            return;
        toolkit::doevents();
        // Timed from the pump's end, so that a slow repaint leaves the run its frame.
        last_pump_end = std::chrono::steady_clock::now();
    }

private:
    std::chrono::milliseconds frame_length;
    // The run starts right after the confirmation box, which has just run the events.
    std::chrono::steady_clock::time_point last_pump_end = std::chrono::steady_clock::now();
};
