#pragma once

#include <sys/resource.h>

// Gives the peak resident memory of this process so far, in KiB.
inline long peakmemorykib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
