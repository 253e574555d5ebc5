#!/usr/bin/env bash
# Builds build-windows/vodadu.exe (and its tests) with Debian's MinGW-w64 cross compiler,
# installing the compiler and Wine when they are missing. Arguments go to the build, e.g.
# --target vodadu.
set -euo pipefail
cd "$(dirname "$0")/.."

# The build lists the test programs' tests by running them under Wine, the window tests on
# Xvfb with openbox.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
    googletest xvfb openbox)
missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
cmake --build build-windows "$@"
