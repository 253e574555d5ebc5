#!/usr/bin/env bash
# Builds the Windows ZIP with CPack and checks, without running it, that it holds exactly
# vodadu.exe (stripped of its debug information) and README.txt at its top level.
# Arguments: the Windows build folder, the ZIP's file name.
set -euo pipefail
build=$1
zip=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$output" >"$output/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$output/cpack.log")"
[[ -f $output/$zip ]] || fail "no $zip in: $(ls "$output")"
listing=$(unzip -Z1 "$output/$zip" | sort)
[[ $listing == $'README.txt\nvodadu.exe' ]] || fail "the ZIP holds: $listing"
mkdir "$output/unpacked"
unzip -q "$output/$zip" -d "$output/unpacked"
x86_64-w64-mingw32-objdump -h "$output/unpacked/vodadu.exe" | grep -q debug_info &&
    fail "vodadu.exe in the ZIP keeps its debug information"
grep -q $'\r$' "$output/unpacked/README.txt" || fail "README.txt has no CRLF line ends"
echo "zip: $(unzip -l "$output/$zip" | tail -1)"
