#!/usr/bin/env bash
# The split without a window, where there is no display at all: both modes, the delete
# lines, PIECES in another folder, refusals (status 2), failures (status 1), the progress
# line only on a terminal, and the same files as a split planned and run as the window does.
# Arguments: [--driver SPLITDRIVER] [--posix] then the command that starts the program (such
# as wine and the .exe). --driver compares with the engine driver's files; --posix adds the
# cases that need the program to run as a process of the shell's own (a file-size limit, no
# display for the window).
set -uo pipefail
driver=
posix=false
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
    --driver) driver=$2 && shift 2 ;;
    --posix) posix=true && shift ;;
    *) echo "unknown option $1" >&2 && exit 1 ;;
    esac
done
program=("$@")
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the program in folder $1 with the other arguments; leaves its status, standard output
# and standard error in status, out and err.
run() {
    local folder=$1
    shift
    (cd "$folder" && "${program[@]}" "$@" >"$work/stdout" 2>"$work/stderr")
    status=$?
    out=$(cat "$work/stdout")
    # Wine's loader notes what it cannot emulate on lines of its own.
    err=$(grep -v '^wine: ' "$work/stderr")
}

# Takes a folder; gives its file names on one line.
files() {
    (cd "$1" && ls -A | tr '\n' ' ')
}

mkdir in
head -c 300000 /dev/urandom >"in/data file.bin"

# Size mode: pieces named after the source, in the current folder; one line, no progress.
run in --size 100 "data file.bin"
[[ $status -eq 0 ]] || fail "--size ended with status $status: $err"
[[ $out == "Wrote 3 pieces data_file.bin.0 to data_file.bin.2, data_file.bin.bat and data_file.bin.sh in "*in ]] ||
    fail "--size said: $out"
[[ -z $err ]] || fail "--size wrote on standard error: $err"
[[ $(files in) == "data file.bin data_file.bin.0 data_file.bin.1 data_file.bin.2 data_file.bin.bat data_file.bin.sh " ]] ||
    fail "--size wrote: $(files in)"
[[ $(stat -c %s in/data_file.bin.0) -eq 102400 ]] || fail "a piece is not 100 KB"
cat in/data_file.bin.{0,1,2} | cmp -s - "in/data file.bin" || fail "the pieces are not the source"
! grep -q '^del ' in/data_file.bin.bat || fail "delete lines without --delete"

# Number mode with the delete lines, the pieces named and put in another folder.
mkdir out
run in --count 4 --delete "data file.bin" ../out/part
[[ $status -eq 0 ]] || fail "--count ended with status $status: $err"
[[ $out == "Wrote 4 pieces part.0 to part.3, data_file.bin.bat and data_file.bin.sh (which delete the pieces after joining) in "*out ]] ||
    fail "--count said: $out"
[[ $(files out) == "data_file.bin.bat data_file.bin.sh part.0 part.1 part.2 part.3 " ]] ||
    fail "--count wrote: $(files out)"
grep -q $'^del part.3\r$' out/data_file.bin.bat || fail "no delete lines: $(cat out/data_file.bin.bat)"
cat out/part.{0,1,2,3} | cmp -s - "in/data file.bin" || fail "the pieces are not the source"

# The same files as the window's plan, run and "Yes" write for the same settings.
if [[ -n $driver ]]; then
    mkdir window
    "$driver" window number 4 "$work/in/data file.bin" part >/dev/null || fail "the driver failed"
    [[ $(files window) == "$(files out)" ]] || fail "the window writes $(files window)"
    for file in out/*; do
        cmp -s "$file" "window/${file#out/}" || fail "$file differs from the window's"
    done
fi

# The source in another folder: the files still go to the current one.
mkdir here
run here --size 200 "../in/data file.bin"
[[ $status -eq 0 ]] || fail "a source elsewhere ended with status $status: $err"
[[ $(files here) == "data_file.bin.0 data_file.bin.1 data_file.bin.bat data_file.bin.sh " ]] ||
    fail "a source elsewhere wrote: $(files here)"

# PIECES a folder: the pieces take the source's name there.
mkdir folder
run in --size=200 "data file.bin" ../folder
[[ $status -eq 0 ]] || fail "PIECES a folder ended with status $status: $err"
[[ $(files folder) == "data_file.bin.0 data_file.bin.1 data_file.bin.bat data_file.bin.sh " ]] ||
    fail "PIECES a folder wrote: $(files folder)"

# Refusals: status 2, the refusal's text with plain line ends, nothing written.
mkdir refused
cp "in/data file.bin" refused/source
while IFS='|' read -r arguments expected; do
    eval "run refused $arguments"
    [[ $status -eq 2 ]] || fail "'$arguments' ended with status $status: $err"
    grep -qF "vodadu: $expected" <<<"$err" || fail "'$arguments' said: $err"
    [[ $err != *$'\r'* ]] || fail "'$arguments' wrote a CR: $err"
    [[ $(files refused) == "source " ]] || fail "'$arguments' wrote: $(files refused)"
done <<'CASES'
--size 0 source|Split size can not be zero.
--size 1.5 source|Only integer values allowed for split size.
--count 1 source|File can not be split into zero or one part.
--size 100 source ""|Enter the name of the file to save the split file.
--count 201 source|A file can not be splitted into more than 200 parts.
--size 1000 source|Size of one part specified for splitting is 1000 KBytes
CASES
grep -q '^vodadu: SPLITTING CAN NOT BE DONE.$' <<<"$err" || fail "the last line: $err"

# Failures: status 1, naming the file.
run in --size 100 "no such file"
[[ $status -eq 1 ]] || fail "a missing source ended with status $status: $err"
grep -qF "vodadu: File 'no such file' not found or some unexpected error." <<<"$err" ||
    fail "a missing source said: $err"
run in --size 100 "data file.bin" ../nowhere/part
[[ $status -eq 1 ]] || fail "a missing folder ended with status $status: $err"
grep -q "vodadu: .*nowhere" <<<"$err" || fail "a missing folder said: $err"

# The progress on a terminal, rewritten in place, cleared before the last line (Wine's console
# draws it with escape sequences of its own, dropped here).
mkdir terminal
cp "in/data file.bin" terminal/source
script -qec "cd terminal && $(printf '%q ' "${program[@]}") --count 50 source" /dev/null |
    sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' >"$work/typescript" ||
    fail "on a terminal: $(cat "$work/typescript")"
grep -q $'piece 1 of 50\rpiece 2 of 50\r' "$work/typescript" ||
    fail "no progress on a terminal: $(od -c "$work/typescript" | head)"
grep -qE $'piece 50 of 50\r *\r?Wrote 50 pieces' "$work/typescript" ||
    fail "the progress line stays: $(od -c "$work/typescript" | tail)"

if $posix; then
    # A write past the file-size limit (50 blocks of 1024 bytes in bash, below the first piece).
    mkdir limited
    cp "in/data file.bin" limited/source
    (ulimit -f 50 && run limited --size 100 source && echo "$status" >"$work/status")
    status=$(cat "$work/status")
    err=$(cat "$work/stderr")
    [[ $status -eq 1 ]] || fail "past the file-size limit: status $status: $err"
    grep -q "^vodadu: .*File too large" <<<"$err" || fail "past the file-size limit: $err"
    [[ $(files limited) == "source " ]] || fail "past the file-size limit: $(files limited)"

    # The window without a display: none named, or one that Qt cannot reach.
    run in "data file.bin"
    [[ $status -eq 1 ]] || fail "the window without a display ended with status $status: $err"
    [[ $err == "vodadu: the window needs a display"* ]] || fail "the window said: $err"
    export DISPLAY=:64999
    run in "data file.bin"
    unset DISPLAY
    [[ $status -eq 1 ]] || fail "the window on a missing display ended with status $status: $err"
    grep -q "^vodadu: the window needs a display" <<<"$err" || fail "the window said: $err"
fi
echo "split from the command line: ok"
