#include "engine/piecehashpool.h"

#include "engine/sha256range.h"

#include <algorithm>
#include <chrono>

namespace {

// Bytes that one read of a worker takes: small enough to stay in the core's cache between the
// read and the hash (measured a third faster than 256 KiB), large enough for few calls.
constexpr std::size_t hash_read_block = 64 * 1024;

// Bytes of released pieces that wake a waiting worker.
constexpr std::int64_t hash_wake_bytes = 1 << 20;

// Gives the number of workers for a run of that many pieces.
int worker_count_for(std::size_t pieces) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<std::size_t>({cores, 4, std::max<std::size_t>(pieces, 1)}));
}

} // namespace

PieceHashPool::PieceHashPool(const FileHandle& source, std::vector<PieceRange> ranges)
    : source_(source), ranges_(std::move(ranges)), hashes_(ranges_.size()) {
    const int workers = worker_count_for(ranges_.size());
    try {
        for (int i = 0; i < workers; ++i)
            workers_.emplace_back([this] { work(); });
    } catch (...) {
        stop_all_workers();
        throw;
    }
}

PieceHashPool::~PieceHashPool() {
    stop_all_workers();
}

void PieceHashPool::release(int index) {
    int told = 0;
    {
        const std::lock_guard lock(mutex_);
        const int last = std::min(index + 1, static_cast<int>(ranges_.size()));
        for (; released_ < last; ++released_) {
            const PieceRange& range = ranges_[static_cast<std::size_t>(released_)];
            unannounced_bytes_ += range.last - range.first + 1;
        }
        // A wake-up for each piece of 100 bytes cost more than the hashing itself.
        if (unannounced_bytes_ >= hash_wake_bytes ||
            released_ == static_cast<int>(ranges_.size())) {
            told = released_ - announced_;
            announced_ = released_;
            unannounced_bytes_ = 0;
        }
    }
    if (told == 1)
        work_released_.notify_one();
    else if (told > 1)
        work_released_.notify_all();
}

std::vector<std::string> PieceHashPool::finish(const std::function<void()>& pump) {
    release(static_cast<int>(ranges_.size()) - 1);
    std::unique_lock lock(mutex_);
    const auto settled = [this] { return failure_ || done_ == static_cast<int>(ranges_.size()); };
    while (!changed_.wait_for(lock, std::chrono::milliseconds(16), settled)) {
        if (pump) {
            lock.unlock();
            pump();
            lock.lock();
        }
    }
    if (failure_)
        std::rethrow_exception(failure_);
    return hashes_;
}

int PieceHashPool::next_released_piece() {
    std::unique_lock lock(mutex_);
    work_released_.wait(lock, [this] {
        return stopping_ || failure_ || taken_ < announced_ ||
               taken_ == static_cast<int>(ranges_.size());
    });
    if (stopping_ || failure_ || taken_ == static_cast<int>(ranges_.size()))
        return -1;
    return taken_++;
}

void PieceHashPool::work() {
    std::vector<char> buffer(hash_read_block);
    for (int index = next_released_piece(); index >= 0; index = next_released_piece()) {
        const PieceRange& range = ranges_[static_cast<std::size_t>(index)];
        try {
            std::string hash = sha256_of_range(source_, range.first - 1,
                                               range.last - range.first + 1, buffer, stopping_);
            const std::lock_guard lock(mutex_);
            hashes_[static_cast<std::size_t>(index)] = std::move(hash);
            ++done_;
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                if (!failure_)
                    failure_ = std::current_exception();
            }
            // The other workers stop waiting for pieces.
            work_released_.notify_all();
        }
        changed_.notify_all();
    }
}

void PieceHashPool::stop_all_workers() {
    stopping_ = true;
    {
        // Taken so that no worker misses the change between its check and its wait.
        const std::lock_guard lock(mutex_);
    }
    work_released_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}
