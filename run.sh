#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the caller's current
# directory, where it writes its pieces (the build runs in a subshell for that reason).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

(
    cd "$here"
    scripts/install-deps.sh run
    cmake -S . -B build -G Ninja
    cmake --build build
)
exec "$here/build/vodadu"
