// Does nothing but report its own peak resident memory: the baseline against which the
// bench program's memory is measured, with the same C++ runtime loaded.
#include "bench/peakmemory.h"

#include <cstdio>

int main() {
    std::printf("peak_kib=%ld\n", peak_memory_kib());
    return 0;
}
