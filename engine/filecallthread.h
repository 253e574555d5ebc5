// The one thread on which a run's slow single file calls (renames, removals, flushes) are
// made while the window's thread keeps its events running.
#pragma once

#include <exception>
#include <functional>

// Thrown by check_file_calls_stop in a job whose stop has been asked for: the job ends at
// that step, and what it leaves is for the caller of stop_file_calls to put right.
struct file_calls_stopped : std::exception {
    const char* what() const noexcept override { return "the file calls were stopped"; }
};

// Takes a job and the call between two rounds (maybe empty); runs the job on the file call
// thread while the calling thread makes that call about every millisecond, and rethrows
// whatever the job threw. Every job runs on that same thread, one at a time; a job given
// from inside the call between (a pump) while another is in flight runs on the calling
// thread instead. Throws std::system_error when no thread can be started.
void run_file_calls(const std::function<void()>& job, const std::function<void()>& between);

// Takes a job, the call between and whether calls like it have been slow in this run; makes
// the job on the calling thread until one of them has taken more than 4 ms (then sets slow),
// on the file call thread as run_file_calls does from then on. A hand-off costs some 30 µs,
// which a run of many small pieces on a fast disk would feel.
void run_file_calls_once_slow(const std::function<void()>& job,
                              const std::function<void()>& between, bool& slow);

// Asks the job in flight (if any) to stop at its next step and waits until it has ended, so
// that afterwards no other thread touches what it was working on. Made from the call between
// of run_file_calls (Exit from a pump), or when no job is in flight; never from a signal
// handler.
void stop_file_calls();

// Between two steps of a job: throws file_calls_stopped once stop_file_calls has asked.
void check_file_calls_stop();
