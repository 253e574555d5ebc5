#!/usr/bin/env bash
# The message boxes' icons are looked up while the window is idle after its start, not when
# a person has pressed Split: with no icon theme that has them, each search looks for
# thousands of files that are not there, and the first question box and the first "File
# Splitted" box waited for theirs. The program runs under strace; once its searches have
# ended, a split is made and no icon file may be looked for from the Split key to the last
# box. Argument: the program.
source "$(dirname "$0")/xsession.sh" "$1"
startwindowmanager

head -c 3000000 /dev/urandom >"$workdir/src.bin"
programarguments=("$workdir/src.bin")
startprogram "$workdir" strace -f -qq -ttt -e trace=access,stat,newfstatat,statx,openat \
    -o "$workdir/calls.log"

# Takes the log; prints how many calls in it named an icon theme's folder.
iconcalls() { grep -c '/icons/' "$1" || true; }

# The searches begin once the window is up, and end when the log's icon calls stop growing
# for a second.
shown=$(iconcalls "$workdir/calls.log")
last=$shown
for _ in $(seq 300); do
    last=$(iconcalls "$workdir/calls.log")
    ((last > shown)) && break
    sleep 0.1
done
((last > shown)) || fail "no icon was looked up while the window was idle"
for _ in $(seq 60); do
    sleep 1
    now=$(iconcalls "$workdir/calls.log")
    ((now == last)) && break
    last=$now
done
echo "icon lookups while the window was idle: $((last - shown))"

start=$(date +%s.%N)
# Size box -> number box, Browse..., Save, openfile, savefile -> Split.
keys "$window" Tab Tab Tab Tab Tab Tab Return
answerbox "Vodadu - Split Confirm" Return
answerbox "Vodadu - File Splitted" Return
answerbox "Vodadu - Option" Escape
[[ -e $workdir/src.bin.2 ]] || fail "the split made no third piece"
during=$(awk -v start="$start" '$2 + 0 >= start + 0 && /\/icons\//' "$workdir/calls.log" | wc -l)
((during == 0)) || fail "$during icon lookups from the Split key to the last box"
echo "message box icons end-to-end: ok"
