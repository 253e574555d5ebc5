#!/usr/bin/env bash
# Builds the Debian package as a Debian build would: a build tree of its own (first
# argument, default build-deb), compiled with every hardening flag of dpkg-buildflags,
# then CPack into the second argument (default <build tree>/package). Builds only the
# program and its documents, not the tests.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$source/build-deb}")
out=$(realpath -m "${2:-$build/package}")

# dpkg-buildflags maps the current folder out of the debug paths, so it must be the source.
cd "$source"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS, so the preprocessor's flags (_FORTIFY_SOURCE) join the compiler's.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# Build type None: the flags are exactly dpkg-buildflags', as in Debian's own CMake builds.
# compile_commands.json lets a check see that every unit got them.
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" --target vodadu vodadu_docs
cpack --config "$build/CPackConfig.cmake" -B "$out"
