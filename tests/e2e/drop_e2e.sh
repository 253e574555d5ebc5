#!/usr/bin/env bash
# A real drag and drop under openbox: a file with a blank in its name, dragged from a
# small drag source of our own (as a file manager offers it, a text/uri-list) onto the
# source box, then Split clicked: the pieces and the batch file are written beside the
# file, under names taken from it, as after Browse. Arguments: the program, the drag source.
source "$(dirname "$0")/xsession.sh" "$1"
dragsource=$2
startwindowmanager

mkdir -p "$workdir/in" "$workdir/start"
source="$workdir/in/my file.zip"
head -c 3000000 /dev/urandom >"$source"

# Takes a window; prints the screen position of its top left corner as "x y".
origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        END {print x, y}'
}

startprogram "$workdir/start"
read -r wx wy < <(origin "$window")

"$dragsource" "$source" >"$workdir/dragsource.log" 2>&1 &
dragpid=$!
trap 'kill "$dragpid" 2>/dev/null || true; cleanup' EXIT
sourcewindow=$(waitwindow "drag source")
read -r sx sy < <(origin "$sourcewindow")

# Press on the drag source, move in steps onto the source box (24,32 in the window, 233 by
# 25), let go there.
xdotool mousemove --sync $((sx + 60)) $((sy + 40)) mousedown 1
sleep 0.3
targetx=$((wx + 140)) targety=$((wy + 44))
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((sx + 60 + (targetx - sx - 60) * step / 10)) \
        $((sy + 40 + (targety - sy - 40) * step / 10))
    sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.5

# Split (360,112 in the window, 65 by 25), then the three boxes.
xdotool mousemove --sync $((wx + 392)) $((wy + 124)) click 1
answerbox "Vodadu - Split Confirm" Return
answerbox "Vodadu - File Splitted" Return
answerbox "Vodadu - Option" Escape

cd "$workdir/in"
for file in my_file.zip.0 my_file.zip.1 my_file.zip.2 my_file.zip.bat; do
    [[ -f $file ]] || fail "missing $file after the drop; the folder holds: $(ls -A)"
done
cat my_file.zip.0 my_file.zip.1 my_file.zip.2 | cmp -s - "$source" ||
    fail "the pieces do not make up the dropped file"
[[ -z $(ls -A "$workdir/start") ]] || fail "files written where the program started"
echo "drop end-to-end: ok"
