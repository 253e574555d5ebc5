#!/usr/bin/env bash
# Builds the Windows ZIP with CPack and checks, without running it, that it holds exactly
# vodadu.exe (stripped of its debug information, with its version resource), README.txt,
# LICENSE.txt and NOTICES.txt (the notices of the libraries linked in, winpthreads' among
# them) at its top level, the texts with CR LF line ends.
# Arguments: the Windows build folder, the ZIP's file name, the project's version.
set -euo pipefail
build=$1
zip=$2
version=$3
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
[[ $listing == $'LICENSE.txt\nNOTICES.txt\nREADME.txt\nvodadu.exe' ]] || fail "the ZIP holds: $listing"
mkdir "$output/unpacked"
unzip -q "$output/$zip" -d "$output/unpacked"
cd "$output/unpacked"
x86_64-w64-mingw32-objdump -h vodadu.exe | grep -q debug_info &&
    fail "vodadu.exe in the ZIP keeps its debug information"
for text in README.txt LICENSE.txt NOTICES.txt; do
    [[ -z $(grep -v $'\r$' "$text" || true) ]] || fail "$text has lines without CR LF"
done
grep -q '^MIT License' LICENSE.txt || fail "LICENSE.txt: $(head -3 LICENSE.txt)"
# winpthreads' licence asks that its notice go with the binary.
grep -q $'^Copyright (c) 2011-2016 mingw-w64 project\r$' NOTICES.txt &&
    grep -q 'included in all copies or substantial portions of the Software' NOTICES.txt ||
    fail "NOTICES.txt lacks winpthreads' notice"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' NOTICES.txt || fail "NOTICES.txt lacks GCC's exception"

# The version resource, as Explorer's Properties show it: name and value, one a line.
strings=$(wrestool -x --raw -t 16 vodadu.exe | strings -el -n 3)
value() { grep -A1 -x "$1" <<<"$strings" | sed -n 2p; }
[[ $(value ProductName) == Vodadu ]] || fail "product name: $strings"
[[ $(value ProductVersion) == "$version" && $(value FileVersion) == "$version" ]] ||
    fail "versions: $strings"
[[ $(value OriginalFilename) == vodadu.exe ]] || fail "original file name: $strings"
[[ $(value FileDescription) == "Vodadu file splitter" ]] || fail "description: $strings"
[[ $(value LegalCopyright) == "Copyright (c) 2026 The Vodadu developers (MIT License)" ]] ||
    fail "copyright: $strings"
echo "zip: $(unzip -l "$output/$zip" | tail -1)"
