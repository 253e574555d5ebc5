// The piece copy pool: few large pieces (or any onto FUSE or into memory) copied side by side
// while the run's thread pumps.
#include "engine/piececopypool.h"

#include "engine/filesystemkind.h"
#include "engine/kernelcopy.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Most pieces copied side by side: with more, each piece is short next to the run, and the
// pieces are copied one after another as before.
constexpr std::size_t most_side_by_side = 8;

// Most pieces copied side by side onto a file system that repays the writers of a whole run
// (FUSE, memory): the pool holds every piece open at once, which stays well below the usual
// limit of 1024 descriptors. Onto exFAT through FUSE, 256 MiB in 1400 KB pieces took 560 ms
// written one after another and 300 ms by two writers side by side, 205 ms by four; on a
// tmpfs 176-226 ms one after another and 76 ms by four (64 MiB in 200 pieces: 66 and 31
// ms; 8 MiB in 200: 23 and 19 ms). Onto ext4 on a disk four took longer (171-195 against
// 132-158 ms), and still 4-11 ms longer with each piece sent towards the disk as it ended:
// the disk bounds the run there, and the pool opens every piece before the first copy.
constexpr std::size_t most_side_by_side_whole_run = 256;

// Most workers: on a memory file system one thread's copy is bound by clearing and filling
// the new pages, so two halve a run of 2 pieces; past four they compete for the memory.
constexpr std::int64_t most_copy_workers = 4;

// Least bytes of a piece, on average, to repay a thread of its own (a few milliseconds).
constexpr std::int64_t least_bytes_per_piece = 8 << 20;

// Thrown inside a worker's copy when another worker has failed, to end it at its next round.
struct copy_stopped {};

// What the run's thread and its workers share.
struct pool_state {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0; // the first piece that no worker has taken
    int finished = 0;
    int running = 0;
    std::exception_ptr failure;
    std::atomic<bool> stop{false};
    std::vector<bool> declined;

    // Keeps the first failure and stops every worker.
    void fail(std::exception_ptr caught) {
        {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::move(caught);
            stop = true;
        }
        changed.notify_all();
    }
};

// Takes the source, the pieces and the shared state; copies pieces until none is left, one
// has failed, or the run stops. Its own copies (its pipe, its write-behind) are its alone; its
// pump only ends the copy when the run stops.
void copy_pieces(const opened_file& source, std::span<kernel_copy_job> jobs, pool_state& state) {
    try {
        copy_run_context own([&state] {
            if (state.stop)
                throw copy_stopped{};
        });
        while (true) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(state.mutex);
                if (state.stop || state.next == jobs.size())
                    break;
                index = state.next++;
            }
            const kernel_copy_job& job = jobs[index];
            const bool copied = copy_in_kernel(source, *job.piece, job.offset, job.count, own);
            {
                const std::lock_guard lock(state.mutex);
                state.declined[index] = !copied;
                ++state.finished;
            }
            state.changed.notify_all();
        }
    } catch (const copy_stopped&) {
    } catch (...) {
        state.fail(std::current_exception());
    }
    {
        const std::lock_guard lock(state.mutex);
        --state.running;
    }
    state.changed.notify_all();
}

// The workers of one call: stopped and waited for however the call ends.
class copy_workers {
public:
    explicit copy_workers(pool_state& state) : state_(state) {}
    copy_workers(const copy_workers&) = delete;
    copy_workers& operator=(const copy_workers&) = delete;
    ~copy_workers() {
        state_.stop = true;
        for (std::thread& worker : threads_)
            worker.join();
    }

    // Takes the source and the pieces; starts one more worker. Throws std::system_error when
    // no thread can be made.
    void start(const opened_file& source, std::span<kernel_copy_job> jobs) {
        {
            const std::lock_guard lock(state_.mutex);
            ++state_.running;
        }
        try {
            threads_.emplace_back([&source, jobs, this] { copy_pieces(source, jobs, state_); });
        } catch (...) {
            const std::lock_guard lock(state_.mutex);
            --state_.running;
            throw;
        }
    }

private:
    pool_state& state_;
    std::vector<std::thread> threads_;
};

} // namespace

int side_by_side_workers(const std::vector<piece_range>& ranges,
                         std::string_view file_system_type) {
    const bool whole_run_repays =
        is_served_by_daemon(file_system_type) || is_held_in_memory(file_system_type);
    const std::size_t most = whole_run_repays ? most_side_by_side_whole_run : most_side_by_side;
    if (!copy_run_context::copies_ranges_in_kernel || ranges.size() < 2 || ranges.size() > most)
        return 0;
    std::int64_t total = 0;
    for (const piece_range& range : ranges)
        total += range.length();
    const auto pieces = static_cast<std::int64_t>(ranges.size());
    const std::int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::int64_t workers = std::min({pieces, cores, most_copy_workers});
    if (total < least_bytes_per_piece * (whole_run_repays ? 1 : pieces))
        return 0;
    return workers < 2 ? 0 : static_cast<int>(workers);
}

std::vector<bool> copy_side_by_side(const opened_file& source, std::span<kernel_copy_job> jobs,
                                    int workers, copy_run_context& run,
                                    const std::function<void(int finished)>& finished) {
    pool_state state;
    state.declined.assign(jobs.size(), false);
    copy_workers threads(state);
    for (int i = 0; i < workers; ++i) {
        try {
            threads.start(source, jobs);
        } catch (...) {
            // Fewer workers copy the pieces too; with none, the run cannot go on.
            if (i == 0)
                state.fail(std::current_exception());
            break;
        }
    }
    // Woken when a piece is done, else when the next pump is due: onto FUSE, with many
    // pieces, looks every 4 ms let the window wait up to 20.
    int reported = 0;
    std::unique_lock lock(state.mutex);
    while (state.running > 0) {
        state.changed.wait_for(lock, run.rest_of_frame());
        const int done = state.finished;
        lock.unlock();
        try {
            if (done != reported && finished && !state.stop)
                finished(done);
            reported = done;
            run.between_rounds();
        } catch (...) {
            state.fail(std::current_exception());
        }
        lock.lock();
    }
    if (state.failure)
        std::rethrow_exception(state.failure);
    return state.declined;
}
