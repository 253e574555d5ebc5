#!/usr/bin/env bash
# Quick check of the bench program on a small file: size mode against `split -b -d`, number
# mode against the source. Takes the bench program's path.
set -euo pipefail
bench=$(realpath "$1")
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
echo "bench smoke test passed"
