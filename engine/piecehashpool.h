// Worker threads that compute the SHA-256 of every piece's range of the source during a run.
#pragma once

#include "engine/filehandle.h"
#include "engine/planoutputs.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The pieces are independent, so they are hashed side by side on up to four threads while
// the run's own thread copies them in the kernel. The run releases a piece when it starts
// copying it: the hash then reads the pages that the copy brings into the cache anyway, and
// never reads ahead of the copy on a slow disk.
class PieceHashPool {
public:
    // Takes the open source, which the caller keeps open for the pool's whole life, and every
    // piece's range; starts the workers, which wait until pieces are released.
    PieceHashPool(const FileHandle& source, std::vector<PieceRange> ranges);
    PieceHashPool(const PieceHashPool&) = delete;
    PieceHashPool& operator=(const PieceHashPool&) = delete;
    // Stops the workers at their next block and waits for them.
    ~PieceHashPool();

    // Takes a 0-based piece index; lets the workers hash every piece up to it. Small pieces
    // wake a worker only once a MiB of them has gathered, or at finish.
    void release(int index);

    // Releases every piece and waits for all hashes, running pump (if any) about every 16 ms
    // meanwhile; gives them in piece order, each as 64 lower-case hex digits. Throws the first
    // failure of a worker (a FileFailure naming the source).
    std::vector<std::string> finish(const std::function<void()>& pump);

private:
    void work();
    int next_released_piece();
    void stop_all_workers();

    const FileHandle& source_;
    const std::vector<PieceRange> ranges_;
    std::vector<std::string> hashes_;
    std::mutex mutex_;
    std::condition_variable work_released_; // for the workers
    std::condition_variable changed_;       // for finish
    int released_ = 0;                      // pieces 0 .. released_ - 1 may be hashed
    int announced_ = 0;                  // pieces 0 .. announced_ - 1 have been told to the workers
    std::int64_t unannounced_bytes_ = 0; // of the pieces released and not yet told
    int taken_ = 0;                      // pieces 0 .. taken_ - 1 have a worker
    int done_ = 0;
    std::exception_ptr failure_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};
