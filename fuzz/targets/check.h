#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the process with a message when a property of a fuzz target does not hold, so that
// libFuzzer keeps the input and the replay fails.
#define FUZZCHECK(condition)                                                                       \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: does not hold: %s\n", __FILE__, __LINE__, #condition);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
