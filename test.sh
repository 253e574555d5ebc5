#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero on any failure.
# The Windows build follows (build-windows, scripts/build-windows.sh), its tests under Wine.
# Then the suite again in a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan), and each fuzz target for a short fixed time (build-fuzz, fuzz/run.sh). The
# sanitizer build leaves out the Xvfb tests, whose key timing does not allow for its slower
# program, and the package check, whose package would depend on the sanitizer runtime.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh test
cmake -S . -B build -G Ninja
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The Windows build (vodadu.exe with MinGW-w64) and its tests under Wine.
scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure -j "$(nproc)"

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_FLAGS="$sanitizers"
cmake --build build-asan
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -E '^(e2e|packaging)\.'

fuzz/run.sh
