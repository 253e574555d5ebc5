// The event pump of a split run, paced to the screen: pending window events run at most
// once a frame of run time, however often the run offers to let them run.
#pragma once

#include <chrono>

// A run offers a pump after every piece and during long pieces; a person sees nothing of
// pumps closer than one frame, while each one costs a repaint. The controls still take
// every piece's values; they are painted at the next pump that runs.
class paced_event_pump {
public:
    // Takes the frame and the toolkit's pump, which runs every pending window event.
    paced_event_pump(std::chrono::milliseconds frame, void (*run_events)())
        : frame_length(frame), run_pending_events(run_events) {}

    void operator()() {
        if (std::chrono::steady_clock::now() - last_pump_end < frame_length)
            return;
        run_pending_events();
        // Timed from the pump's end, so that a slow repaint leaves the run its frame.
        last_pump_end = std::chrono::steady_clock::now();
    }

private:
    std::chrono::milliseconds frame_length;
    void (*run_pending_events)();
    // The run starts right after the confirmation box, which has just run the events.
    std::chrono::steady_clock::time_point last_pump_end = std::chrono::steady_clock::now();
};
