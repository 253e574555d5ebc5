#!/usr/bin/env bash
# Runs a command (a Windows test program under Wine) with a private X server of its own, 96
# dots per inch as the window's layout is drawn for, and openbox, which activates windows
# and so gives them the keyboard focus. Usage: onxvfb.sh COMMAND...
set -euo pipefail
display=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x600x24 -dpi 96 -nolisten tcp 3>"$display" 2>/dev/null &
xvfbpid=$!
openboxpid=
trap 'kill $openboxpid "$xvfbpid" 2>/dev/null || true; rm -f "$display"' EXIT
for _ in $(seq 100); do
    [[ -s $display ]] && break
    sleep 0.1
done
[[ -s $display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$display")
openbox --sm-disable >/dev/null 2>&1 &
openboxpid=$!
"$@"
