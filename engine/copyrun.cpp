// The paced event pump of one run's copies and the order of its final flush, alike on every
// system.
#include "engine/copyrun.h"

#include <algorithm>

copy_run_context::copy_run_context(std::function<void()> pump)
    : pump_(std::move(pump)), last_pump_(std::chrono::steady_clock::now()) {}

const open_file_status& copy_run_context::source_status(const opened_file& source) {
    if (!source_status_)
        source_status_ = source.status();
    return *source_status_;
}

void copy_run_context::pump_events() {
    if (pump_)
        pump_();
    last_pump_ = std::chrono::steady_clock::now();
}

void copy_run_context::flush_pieces() {
    force_kept_pieces_to_disk();
    // A close asks a FUSE file system's daemon to flush the file: 200 of them back to back
    // kept an exFAT stick's run from pumping for 60 ms (Linux has closed all but one by now).
    for (opened_file& piece : kept_) {
        piece.close();
        between_rounds();
    }
    kept_.clear();
}

std::chrono::milliseconds copy_run_context::rest_of_frame() const {
    // Rounded up: a wait that ended a fraction of a millisecond before the frame was over
    // offered a pump that a window pacing itself to the frame declined, which left it a
    // second frame without one.
    const auto since = std::chrono::steady_clock::now() - last_pump_;
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::ceil<std::chrono::milliseconds>(pump_frame_length - since));
}

void copy_run_context::between_rounds() {
    if (std::chrono::steady_clock::now() - last_pump_ >= pump_frame_length)
        pump_events();
}
