#!/usr/bin/env bash
# The command line, where there is no display at all: --help and --version print and end
# the program with status 0, a fault in the arguments ends it with status 1 and a message.
# Arguments: the command that starts the program (such as wine and the .exe).
set -uo pipefail
program=("$@")
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

help=$("${program[@]}" --help 2>&1) || fail "--help ended with status $?: $help"
grep -q 'Usage: .*vodadu \[options\] \[FILE\]' <<<"$help" || fail "--help: $help"
grep -q 'FILE .*chosen as if by Browse' <<<"$help" || fail "--help names no FILE: $help"

version=$("${program[@]}" --version 2>&1) || fail "--version ended with status $?: $version"
[[ $version == "vodadu 1.0" ]] || fail "--version: $version"

for arguments in "one two" "--no-such-option"; do
    # shellcheck disable=SC2086
    output=$("${program[@]}" $arguments 2>&1)
    status=$?
    [[ $status -eq 1 ]] || fail "'$arguments' ended with status $status: $output"
    grep -q -e 'more than one FILE' -e "Unknown option 'no-such-option'" <<<"$output" ||
        fail "'$arguments' said: $output"
done
echo "command line: ok"
