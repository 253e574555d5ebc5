// Worker threads that compute the SHA-256 of every piece's range of the source during a run.
#pragma once

#include "engine/filehandle.h"
#include "engine/planoutputs.h"
#include "engine/sha256range.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The pieces are independent and a hash needs only the source's bytes of its range, so every
// piece's hash starts with the pool, reading the source itself, while the run's own thread
// copies the pieces: a run then takes about the longer of the copy and the longest piece's
// hash. Up to eight pieces get a worker each, as far as there are cores; more pieces share
// four, which keep pace with the copy. A worker hashes one piece at a time through one buffer
// of its own, the longest pieces first; a source too small to repay a thread is hashed at
// finish, from its bytes when the run read it whole.
class piece_hash_pool {
public:
    // Takes the open source, which the caller keeps open for the pool's whole life, every
    // piece's range and the source's bytes when the run read it whole (kept by the caller as
    // long, and hashed at finish with no worker and no read); starts the workers. Throws
    // std::system_error when no thread can be made.
    piece_hash_pool(const opened_file& source, std::vector<piece_range> ranges,
                    std::optional<std::string_view> whole = std::nullopt);
    piece_hash_pool(const piece_hash_pool&) = delete;
    piece_hash_pool& operator=(const piece_hash_pool&) = delete;
    // Stops the workers at their next block and waits for them.
    ~piece_hash_pool();

    // Waits for all hashes, running pump (if any) about every 16 ms meanwhile; gives them in
    // piece order, each as 64 lower-case hex digits. Throws the first failure of a worker (a
    // file_failure naming the source).
    std::vector<std::string> finish(const std::function<void()>& pump);

private:
    void work();
    int next_piece();
    void hash_piece(int index, range_hasher& hasher, std::span<char> buffer);
    void stop_all_workers();

    const opened_file& source_;
    const std::vector<piece_range> ranges_;
    const std::optional<std::string_view> whole_;
    std::vector<int> order_; // the pieces' indexes, longest first
    std::vector<std::string> hashes_;
    std::mutex mutex_;
    std::condition_variable changed_; // for finish
    int taken_ = 0;                   // order_[0 .. taken_ - 1] have a worker
    int done_ = 0;
    std::exception_ptr failure_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};
