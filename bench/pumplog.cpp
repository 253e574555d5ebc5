// Preloaded into the real program by the benchmark (LD_PRELOAD): logs the time of every
// event pump the window makes (QCoreApplication::processEvents), so that the longest time
// without one can be measured from outside. VODADU_BENCH_PUMPLOG names the log, which gets
// one line per pump: microseconds on the monotonic clock.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using process_events = void (*)(QEventLoop::ProcessEventsFlags);

process_events real_process_events() {
    static const auto real = reinterpret_cast<process_events>(::dlvsym(
        RTLD_NEXT,
        "_ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEE", "Qt_6"));
    if (!real) {
        std::fprintf(stderr, "pumplog: QCoreApplication::processEvents not found\n");
        std::abort();
    }
    return real;
}

int pump_log_descriptor() {
    static const int descriptor = [] {
        const char* path = std::getenv("VODADU_BENCH_PUMPLOG");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return descriptor;
}

} // namespace

// Stands in for Qt's own, which it calls after logging the time.
void QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags flags) {
    if (const int descriptor = pump_log_descriptor(); descriptor >= 0) {
        const long now = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%ld\n", now);
        // A lost line only makes a gap look longer; the write is not worth checking.
        [[maybe_unused]] const ssize_t written = ::write(descriptor, line, std::size_t(length));
    }
    real_process_events()(flags);
}
