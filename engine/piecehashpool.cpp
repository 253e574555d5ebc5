// The piece hash pool: workers that take the pieces longest first, or the caller for a few bytes.
#include "engine/piecehashpool.h"

#include "engine/sha256range.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <optional>

namespace {

// Bytes that one read of a worker takes: small enough to stay in the core's cache between the
// read and the hash (measured a third faster than 256 KiB), large enough for few calls.
constexpr std::size_t hash_read_block = 64 * 1024;

// Least bytes of the source for each worker: hashing fewer takes less time than starting a
// thread and waking it (4 MiB: a few milliseconds on one core).
constexpr std::int64_t bytes_per_worker = 4 << 20;

// Most workers: each holds a read buffer of its own.
constexpr std::int64_t most_workers = 8;

// Workers for more pieces than the most: four keep pace with any copy (one core hashes about
// 1.5 GB/s), and more took the copy 8 % longer for 200 pieces, competing for the memory.
constexpr std::int64_t workers_for_many = 4;

// Takes every piece's range; gives the number of workers: one for each piece, so that every
// hash starts at once, where the cores allow; four for more pieces than the most; none for a
// source of a few MiB.
int worker_count_for(const std::vector<piece_range>& ranges) {
    std::int64_t total = 0;
    for (const piece_range& range : ranges)
        total += range.length();
    const std::int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    const auto pieces = static_cast<std::int64_t>(ranges.size());
    const std::int64_t wanted = pieces <= most_workers ? pieces : workers_for_many;
    return static_cast<int>(std::min({cores, wanted, total / bytes_per_worker}));
}

} // namespace

piece_hash_pool::piece_hash_pool(const opened_file& source, std::vector<piece_range> ranges,
                                 std::optional<std::string_view> whole)
    : source_(source), ranges_(std::move(ranges)), whole_(whole), order_(ranges_.size()),
      hashes_(ranges_.size()) {
    // Longest first: the last piece to start is then a short one, which ends with the others.
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) {
        return ranges_[static_cast<std::size_t>(a)].length() >
               ranges_[static_cast<std::size_t>(b)].length();
    });
    const int workers = whole_ ? 0 : worker_count_for(ranges_);
    try {
        for (int i = 0; i < workers; ++i)
            workers_.emplace_back([this] { work(); });
    } catch (...) {
        stop_all_workers();
        throw;
    }
}

piece_hash_pool::~piece_hash_pool() {
    stop_all_workers();
}

std::vector<std::string> piece_hash_pool::finish(const std::function<void()>& pump) {
    if (whole_) {
        // A small source, read already: hashed from memory, with no read.
        for (std::size_t i = 0; i < ranges_.size(); ++i)
            hashes_[i] = sha256_of_bytes(
                source_, whole_->substr(static_cast<std::size_t>(ranges_[i].first - 1),
                                        static_cast<std::size_t>(ranges_[i].length())));
        return hashes_;
    }
    if (workers_.empty()) {
        // A few MiB at most: hashed here, between two pumps.
        std::vector<char> buffer(hash_read_block);
        range_hasher hasher(source_);
        for (int index = next_piece(); index >= 0; index = next_piece())
            hash_piece(index, hasher, buffer);
    }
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

int piece_hash_pool::next_piece() {
    const std::lock_guard lock(mutex_);
    if (stopping_ || failure_ || taken_ == static_cast<int>(order_.size()))
        return -1;
    return order_[static_cast<std::size_t>(taken_++)];
}

void piece_hash_pool::hash_piece(int index, range_hasher& hasher, std::span<char> buffer) {
    const piece_range& range = ranges_[static_cast<std::size_t>(index)];
    try {
        std::string hash = hasher.digest_of(range.first - 1, range.length(), buffer, stopping_);
        const std::lock_guard lock(mutex_);
        hashes_[static_cast<std::size_t>(index)] = std::move(hash);
        ++done_;
    } catch (...) {
        const std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = std::current_exception();
    }
    changed_.notify_all();
}

void piece_hash_pool::work() {
    std::vector<char> buffer(hash_read_block);
    std::optional<range_hasher> hasher;
    try {
        hasher.emplace(source_);
    } catch (...) {
        const std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = std::current_exception();
        changed_.notify_all();
        return;
    }
    for (int index = next_piece(); index >= 0; index = next_piece())
        hash_piece(index, *hasher, buffer);
}

void piece_hash_pool::stop_all_workers() {
    stopping_ = true;
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}
