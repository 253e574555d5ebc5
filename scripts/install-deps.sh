#!/usr/bin/env bash
# Installs the Debian packages that are missing. "run" installs what building and
# running the program needs; "test" adds what the test suite needs.
set -euo pipefail

run_packages=(cmake ninja-build g++ qt6-base-dev fonts-wine pkg-config libxcb1-dev
    libxcb-xtest0-dev libssl-dev)
test_packages=(libgtest-dev xvfb xdotool x11-apps x11-utils imagemagick wine strace desktop-file-utils
    openbox dpkg-dev util-linux coreutils clang-14 libclang-rt-14-dev lintian devscripts appstream
    groff-base mandoc dash busybox shellcheck unzip fusefat dosfstools exfat-fuse exfatprogs
    ntfs-3g squashfs-tools squashfuse e2fsprogs mount sshfs openssh-server bash mksh posh yash zsh
    g++-mingw-w64-x86-64-posix icoutils qt6ct)

wanted=("${run_packages[@]}")
if [[ "${1:-run}" == test ]]; then
    wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
