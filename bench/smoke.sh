#!/usr/bin/env bash
# Quick check of the bench program on a small file: size mode against `split -b -d`, number
# mode against the source; then that its no-flush copy cuts the same pieces with no call
# that flushes, where the bench program makes some. Takes the two programs' paths.
set -euo pipefail
bench=$(realpath "$1")
noflush=$(realpath "$2")
. "$(dirname "$0")/checks.sh"
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/engine" "$work/split" "$work/number"
randomfile "$work/source" $((5 * 1024 * 1024 + 12345))

(cd "$work/engine" && "$bench" size 1400 "$work/source" piece) | grep -q '^pieces=4 gap_us=[0-9]* peak_kib=[1-9]'
(cd "$work/split" && split -b 1433600 -d "$work/source")
samepiecesassplit "$work/engine" piece "$work/split"
shellscriptjoins "$work/engine" source "$work/source"

(cd "$work/number" && "$bench" number 7 "$work/source" piece) >/dev/null
numberpieceshold "$work/number" piece 7 "$work/source"
shellscriptjoins "$work/number" source "$work/source"
# Takes a folder, a log and a program; runs the program in number mode there under strace,
# logging its flush calls. LeakSanitizer cannot work under ptrace: in a sanitized build the
# runs above check for leaks.
flushcalls() {
    mkdir "$1"
    (cd "$1" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o "$2" \
        -e trace=fsync,fdatasync,syncfs,sync_file_range,sync,msync \
        "$3" number 7 "$work/source" piece) >/dev/null
}
flushcalls "$work/flushing" "$work/flushing.log" "$bench"
[[ -s $work/flushing.log ]] || { echo "the bench program made no flush call" >&2; exit 1; }
flushcalls "$work/noflush" "$work/noflush.log" "$noflush"
if [[ -s $work/noflush.log ]]; then
    echo "the no-flush program flushed:" >&2
    cat "$work/noflush.log" >&2
    exit 1
fi
numberpieceshold "$work/noflush" piece 7 "$work/source"
echo "bench smoke test passed"
