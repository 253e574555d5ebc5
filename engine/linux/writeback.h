// Linux mechanism only: waiting for the pieces' bytes to reach the disk, on a thread of its own.
#pragma once

#include "engine/filehandle.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// A disk can keep a write waiting for a second or more when others use it too; the waits
// happen here, so that the run's thread only copies and keeps the window pumped meanwhile.
// Jobs run in the order given: write a byte range of an open file to the disk and wait for
// it, flush the whole file system of an open file, flush one open file (a folder's names),
// or close a file. The first failure stops the work; the files must stay open until the
// jobs given for them are done or the waiter has gone.
class write_back_waiter {
public:
    write_back_waiter();
    write_back_waiter(const write_back_waiter&) = delete;
    write_back_waiter& operator=(const write_back_waiter&) = delete;
    // Stops at once; a job in progress ends first.
    ~write_back_waiter();

    // Takes an open file (its descriptor and path) and a byte range of it; writes the range
    // to the disk and waits until it is there. On a FUSE file system the driver mostly takes
    // the bytes at once and its own writes wait in its device's cache (exfat-fuse, ntfs-3g),
    // which no range of the file reaches: its file system is flushed instead (syncfs, which
    // also writes what the kernel holds for it), once for the ranges queued at that time.
    void write_range(int descriptor, const std::filesystem::path& path, std::int64_t offset,
                     std::int64_t length);
    // Takes an open file; flushes its file system (syncfs), which reports every write-back
    // error there since the file was opened.
    void flush_file_system(int descriptor, const std::filesystem::path& path);
    // Takes an open file or folder; forces it to the disk (fsync). A file system that cannot
    // flush a folder on its own (EINVAL) is taken to write its names through.
    void flush_file(int descriptor, const std::filesystem::path& path);
    // Takes files whose jobs have all been given; closes them, in order, once those jobs are
    // done (on a FUSE file system each close is a round trip to its daemon), reporting the
    // first failed close as a job's failure, named by its file. Files still held when the
    // waiter goes are closed with it, unreported.
    void close_files(std::vector<opened_file> files);

    // Takes a byte count and a time; waits at most that long until no more than that many
    // bytes wait for the disk (with 0: until every job is done) or a job has failed. Gives
    // true when that came about.
    bool wait_until_at_most(std::int64_t bytes, std::chrono::milliseconds most);
    // Gives the first failure: the file and the reason, or nothing.
    std::optional<std::pair<std::filesystem::path, std::string>> failure() const;

private:
    struct disk_job {
        int descriptor;
        std::filesystem::path path;
        std::int64_t offset, length; // length < 0: a flush (of the file system or the file),
                                     // or a close
        bool started = false;        // sent towards the disk, not yet waited for
        std::shared_ptr<std::vector<opened_file>> closing; // the files a close job closes
    };
    void add_job(disk_job job);
    void run_jobs();
    // Takes a job; makes it and gives its failure, naming the file that failed.
    std::optional<std::pair<std::filesystem::path, std::string>> do_job(const disk_job& job);
    // Takes the job just taken from the queue, under the lock; when it writes a range on a
    // FUSE file system, makes it a flush of that file system and takes with it the ranges
    // queued right after it there. Gives the bytes that the job waits for.
    std::int64_t flush_fuse_ranges_whole(disk_job& job);
    // Takes an open file; gives true when it lies on a FUSE file system. Asked on the
    // waiter's thread only; the answer is kept for the file system of the last file asked.
    bool on_fuse(int descriptor);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<disk_job> jobs_;
    std::int64_t waiting_bytes_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<std::pair<std::filesystem::path, std::string>> failure_;
    std::optional<std::pair<dev_t, bool>> fuse_device_;
    std::thread thread_;
};
