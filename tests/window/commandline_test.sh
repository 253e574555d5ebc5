#!/usr/bin/env bash
# The command line, where there is no display at all: --help and --version print and end
# the program with status 0, whatever toolkit options come with them; arguments that do not
# fit the usage end it with status 2 and a message that points to --help.
# Arguments: the command that starts the program (such as wine and the .exe).
set -uo pipefail
program=("$@")
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

captured=$(mktemp)
trap 'rm -f "$captured"' EXIT

# Runs the program with the arguments; prints what it wrote, but the lines on which Wine's
# loader notes what it cannot emulate, and gives its status. The output goes through a file:
# the wineserver that Wine starts would hold a pipe open for seconds after the program ends.
quiet() {
    "${program[@]}" "$@" >"$captured" 2>&1
    local status=$?
    grep -v '^wine: ' "$captured"
    return "$status"
}

help=$(quiet --help) || fail "--help ended with status $?: $help"
grep -q 'Usage: .*vodadu \[options\] \[FILE\]' <<<"$help" || fail "--help: $help"
grep -q 'vodadu --size KB \[--delete\] FILE \[PIECES\]' <<<"$help" || fail "--help: $help"
grep -q 'vodadu --count N \[--delete\] FILE \[PIECES\]' <<<"$help" || fail "--help: $help"
grep -q 'FILE .*chosen as if by Browse' <<<"$help" || fail "--help names no FILE: $help"
[[ $(quiet --help-all) == "$help" ]] || fail "--help-all differs from --help"

for arguments in "--version" "-v" "-platform offscreen --version" "--style=fusion -v"; do
    # shellcheck disable=SC2086
    version=$(quiet $arguments) || fail "'$arguments' ended with status $?: $version"
    [[ $version == "vodadu 1.0" ]] || fail "'$arguments': $version"
done

while IFS='|' read -r arguments expected; do
    output=$(eval "quiet $arguments")
    status=$?
    [[ $status -eq 2 ]] || fail "'$arguments' ended with status $status: $output"
    [[ $output == "vodadu: $expected"$'\n'"vodadu: Try 'vodadu --help' for more information." ]] ||
        fail "'$arguments' said: $output"
done <<'CASES'
one two|more than one FILE given
--no-such-option|unknown option '--no-such-option'
-x file|unknown option '-x'
--size|option '--size' needs a value
--size 10 --count 3 file|give only one --size or --count
--delete file|--delete needs --size or --count
--count 3|--size and --count need the FILE to split
--size=10 file pieces more|more arguments than FILE and PIECES given
CASES
echo "command line: ok"
