// The file call thread: started at the first job, waiting for the next one in between.
#include "engine/filecallthread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Hands one job at a time to a single worker: run() publishes a pointer to the caller's job under
// mutex_ and wakes serve(), which runs it unlocked and reports back through done_ and failure_.
class file_call_thread {
public:
    file_call_thread() : thread_([this] { serve(); }) {}
    file_call_thread(const file_call_thread&) = delete;
    file_call_thread& operator=(const file_call_thread&) = delete;
    ~file_call_thread() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void run(const std::function<void()>& job, const std::function<void()>& between) {
        std::unique_lock lock(mutex_);
        // When between() calls in again, the job in flight is still being waited for further up
        // this stack, so waiting here for a second one would deadlock; the same holds for a job
        // that calls run() from the worker. Both run inline.
        if (job_ || std::this_thread::get_id() == thread_.get_id()) {
            lock.unlock();
            job();
            return;
        }
        job_ = &job;
        pending_ = true;
        done_ = false;
        // Clears a stop left from an earlier job, which would otherwise end this one at its first
        // check.
        stop_ = false;
        wake_.notify_all();
        while (!done_) {
            ended_.wait_for(lock, std::chrono::milliseconds(1), [this] { return done_; });
            if (done_ || !between)
                continue;
            // between() may call stop(), which takes mutex_, and the worker needs it to report its
            // end.
            lock.unlock();
            try {
                between();
            } catch (...) {
                // The job refers to the caller's objects: it ends before they go.
                stop();
                lock.lock();
                job_ = nullptr;
                throw;
            }
            lock.lock();
        }
        job_ = nullptr;
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
    }

    // Waiting releases mutex_ so that the worker can set done_; with no job in flight the wait
    // ends at once. A job ends early only where it calls check_file_calls_stop(), otherwise it
    // runs to its end.
    void stop() {
        std::unique_lock lock(mutex_);
        stop_ = true;
        ended_.wait(lock, [this] { return !job_ || done_; });
    }

    bool stopping() const { return stop_; }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return quit_ || pending_; });
            if (quit_)
                return;
            pending_ = false;
            // The reference stays valid during the call because run() does not return or throw
            // before done_ is set.
            const std::function<void()>& job = *job_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            failure_ = failure;
            done_ = true;
            ended_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, ended_;
    const std::function<void()>* job_ = nullptr; // the job in flight, or null
    bool pending_ = false;                       // given and not yet started
    bool done_ = false;
    bool quit_ = false;
    std::atomic<bool> stop_ = false;
    std::exception_ptr failure_;
    // Last: it starts once the rest is ready.
    std::thread thread_;
};

file_call_thread& the_file_call_thread() {
    static file_call_thread thread;
    return thread;
}

// Set once the thread is there: stop_file_calls starts none.
std::atomic<file_call_thread*> started = nullptr;

} // namespace

void run_file_calls(const std::function<void()>& job, const std::function<void()>& between) {
    file_call_thread& thread = the_file_call_thread();
    started = &thread;
    thread.run(job, between);
}

void run_file_calls_once_slow(const std::function<void()>& job,
                              const std::function<void()>& between, bool& slow) {
    if (slow) {
        run_file_calls(job, between);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    // This call runs without between(), even when it proves slow: a job of 6 ms sets slow, and the
    // next one goes to the thread. If the job throws, slow stays false.
    job();
    slow = std::chrono::steady_clock::now() - start > std::chrono::milliseconds(4);
}

void stop_file_calls() {
    if (file_call_thread* thread = started)
        thread->stop();
}

void check_file_calls_stop() {
    if (file_call_thread* thread = started; thread && thread->stopping())
        throw file_calls_stopped{};
}
