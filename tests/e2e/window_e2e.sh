#!/usr/bin/env bash
# The real window under X: its size, its task-list states, and that Exit ends it.
source "$(dirname "$0")/xsession.sh" "$1"

startprogram "$workdir"
geometry=$(xwininfo -id "$window")
grep -q 'Width: 437' <<<"$geometry" || fail "width: $geometry"
grep -q 'Height: 222' <<<"$geometry" || fail "height: $geometry"
states=$(xprop -id "$window" _NET_WM_STATE)
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$states" || fail "listed in the task bar: $states"
# Left in the pager, which some desktops also use for Alt+Tab.
grep -q _NET_WM_STATE_SKIP_PAGER <<<"$states" && fail "left out of the pager: $states"

# The focus starts in the size box: Tab 7 times reaches Exit, Enter presses it.
keys "$window" Tab Tab Tab Tab Tab Tab Tab Return
for _ in $(seq 50); do
    kill -0 "$programpid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$programpid" 2>/dev/null && fail "Exit did not end the program"
wait "$programpid" || fail "the program ended with status $?"
programpid=
echo "window end-to-end: ok"
