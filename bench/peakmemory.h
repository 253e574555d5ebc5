#pragma once

#include <sys/resource.h>

// Gives the peak resident memory of this process so far, in KiB.
inline long peak_memory_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
