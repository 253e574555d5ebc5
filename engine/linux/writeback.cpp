// Linux mechanism only: the thread that waits for byte ranges and flushes to reach the disk.
#include "engine/linux/writeback.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

// The lengths of the jobs that flush, and of those that close a file.
constexpr std::int64_t flush_file_system_job = -1, flush_file_job = -2, close_file_job = -3;

// Takes the error of a sync_file_range call; gives true when it only means that the file
// system does not offer it, so that the flush of the file system does all the work.
bool range_write_not_offered(int error_number) {
    return error_number == EINVAL || error_number == ENOSYS || error_number == ESPIPE ||
           error_number == EOPNOTSUPP;
}

// Takes an open file; gives its device number, as the kernel holds it (a FUSE file system is
// not asked), or nothing.
std::optional<dev_t> device_of(int descriptor) {
    struct statx status {};
    if (::statx(descriptor, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &status) != 0)
        return std::nullopt;
    return makedev(status.stx_dev_major, status.stx_dev_minor);
}

} // namespace

write_back_waiter::write_back_waiter() : thread_([this] { run_jobs(); }) {}

write_back_waiter::~write_back_waiter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void write_back_waiter::write_range(int descriptor, const std::filesystem::path& path,
                                    std::int64_t offset, std::int64_t length) {
    add_job({descriptor, path, offset, length, false, nullptr});
}

void write_back_waiter::flush_file_system(int descriptor, const std::filesystem::path& path) {
    add_job({descriptor, path, 0, flush_file_system_job, false, nullptr});
}

void write_back_waiter::flush_file(int descriptor, const std::filesystem::path& path) {
    add_job({descriptor, path, 0, flush_file_job, false, nullptr});
}

void write_back_waiter::close_files(std::vector<opened_file> files) {
    if (files.empty())
        return;
    // One job for all of them: one wake of this thread, not one a file.
    const std::filesystem::path path = files.front().path();
    add_job({-1, path, 0, close_file_job, false,
             std::make_shared<std::vector<opened_file>>(std::move(files))});
}

bool write_back_waiter::wait_until_at_most(std::int64_t bytes, std::chrono::milliseconds most) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, most, [&] {
        return failure_ || (waiting_bytes_ <= bytes && (bytes > 0 || (jobs_.empty() && !busy_)));
    });
}

std::optional<std::pair<std::filesystem::path, std::string>> write_back_waiter::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

void write_back_waiter::add_job(disk_job job) {
    {
        const std::lock_guard lock(mutex_);
        if (job.length > 0)
            waiting_bytes_ += job.length;
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void write_back_waiter::run_jobs() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || (!jobs_.empty() && !failure_); });
        if (stopping_)
            return;
        // Every range given so far goes to the disk at once, so that the disk has more than
        // one at a time to write; then the oldest is waited for.
        struct byte_range {
            int descriptor;
            std::int64_t offset, length;
        };
        std::vector<byte_range> unstarted;
        for (disk_job& queued : jobs_)
            if (queued.length > 0 && !queued.started) {
                queued.started = true;
                unstarted.push_back({queued.descriptor, queued.offset, queued.length});
            }
        disk_job job = jobs_.front();
        jobs_.pop_front();
        const std::int64_t done_bytes = flush_fuse_ranges_whole(job);
        busy_ = true;
        lock.unlock();
        for (const byte_range& queued : unstarted)
            if (!on_fuse(queued.descriptor))
                ::sync_file_range(queued.descriptor, queued.offset, queued.length,
                                  SYNC_FILE_RANGE_WRITE);
        std::optional<std::pair<std::filesystem::path, std::string>> failed = do_job(job);
        lock.lock();
        busy_ = false;
        waiting_bytes_ -= done_bytes;
        if (failed && !failure_)
            failure_ = std::move(failed);
        changed_.notify_all();
    }
}

std::int64_t write_back_waiter::flush_fuse_ranges_whole(disk_job& job) {
    std::int64_t bytes = std::max<std::int64_t>(job.length, 0);
    if (job.length <= 0 || !on_fuse(job.descriptor))
        return bytes;
    // The flush takes every range given before it starts.
    const std::optional<dev_t> device = device_of(job.descriptor);
    while (!jobs_.empty() && jobs_.front().length > 0 &&
           device_of(jobs_.front().descriptor) == device) {
        bytes += jobs_.front().length;
        jobs_.pop_front();
    }
    job.length = flush_file_system_job;
    return bytes;
}

bool write_back_waiter::on_fuse(int descriptor) {
    const std::optional<dev_t> device = device_of(descriptor);
    if (!device)
        return false;
    if (!fuse_device_ || fuse_device_->first != *device) {
        struct statfs system {};
        fuse_device_.emplace(*device, ::fstatfs(descriptor, &system) == 0 &&
                                          system.f_type == FUSE_SUPER_MAGIC);
    }
    return fuse_device_->second;
}

std::optional<std::pair<std::filesystem::path, std::string>>
write_back_waiter::do_job(const disk_job& job) {
    const auto failed = [&job](std::string reason) {
        return std::make_optional(std::make_pair(job.path, std::move(reason)));
    };
    if (job.length == flush_file_system_job) {
        if (::syncfs(job.descriptor) != 0)
            return failed(file_action_reason(file_action::flush_file_system, system_reason(errno)));
        return std::nullopt;
    }
    if (job.length == close_file_job) {
        for (opened_file& file : *job.closing) {
            try {
                file.close();
            } catch (const file_failure& failure) {
                return std::make_optional(std::make_pair(failure.file(), failure.reason()));
            }
        }
        return std::nullopt;
    }
    if (job.length == flush_file_job) {
        if (::fsync(job.descriptor) != 0 && errno != EINVAL)
            return failed(file_action_reason(file_action::flush, system_reason(errno)));
        return std::nullopt;
    }
    const unsigned flags =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(job.descriptor, job.offset, job.length, flags) != 0 &&
        !range_write_not_offered(errno))
        return failed(file_action_reason(file_action::flush, system_reason(errno)));
    return std::nullopt;
}
