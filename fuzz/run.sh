#!/usr/bin/env bash
# Builds the fuzz targets with clang++-14 into build-fuzz/ and runs each for a fixed time
# (FUZZ_SECONDS, 20 by default), starting from its seed inputs in fuzz/corpus. New inputs go
# to a scratch folder, so the seeds stay as committed; a target that finds a fault leaves
# its input in build-fuzz/ and the script fails. Prints the executions of each target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
CXX=clang++-14 cmake -S fuzz -B build-fuzz -G Ninja >/dev/null
cmake --build build-fuzz

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in sizetext makeplan joinline; do
    scratch=$(mktemp -d)
    log=build-fuzz/$target.log
    if ! (cd build-fuzz && ./fuzz_$target -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="$PWD/$target-" "$scratch" "$PWD/../fuzz/corpus/$target") >"$log" 2>&1; then
        rm -rf "$scratch"
        tail -40 "$log"
        echo "fuzz_$target found a fault; see $log" >&2
        exit 1
    fi
    rm -rf "$scratch"
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
done
