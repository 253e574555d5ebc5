#!/usr/bin/env bash
# The real vodadu.exe under Wine on a private X server with openbox, driven by xdotool as a
# person would, with the keyboard alone and no help from the test in giving the focus: the
# window has it at start and again after every message box and dialog, and typing replaces
# the text of a box reached by Tab. Browse and Save through the dialogs, a split in size mode
# with the delete lines and one in number mode without (a cancelled Save, then a pieces path
# typed with its folder), Wine's cmd joining the pieces, a refusal that writes nothing, and
# Exit. Arguments: vodadu.exe, the Wine prefix to use, and optionally a PNG to
# write a picture of the window to.
source "$(dirname "$0")/../e2e/xsession.sh" "$1"
export WINEPREFIX=$2 WINEDEBUG=-all
screenshot=${3:-}

startwindowmanager

mkdir -p "$workdir/in" "$workdir/size" "$workdir/number" "$workdir/refused" "$workdir/start"
name="dat é & 100%.bin"
source="$workdir/in/$name"
head -c 3000000 /dev/urandom >"$source"
windows() { echo "Z:${1//\//\\}"; }

# Runs the batch file $batch in the current folder with Wine's cmd. cmd /c would split its
# name at "&", so a launcher of our own, outside the folder, starts it by its quoted name.
joinwithcmd() {
    printf '@"%s"\r\n' "${batch//%/%%}" >"$workdir/launch.bat"
    winecmd "$(windows "$workdir/launch.bat")" "$workdir/wine.log"
}

# Answers Wine's file dialog titled $1 with the path $2: it takes keys only once it has
# filled its folder view, some time after it appears. xdotool now and then drops a
# non-ASCII letter; the dialog then says the file does not exist, and the path is typed
# again over the whole name field. A picture of a dialog that never took it is kept.
answerwinedialog() {
    local id attempt
    id=$(waitwindow "$1")
    sleep 1
    for attempt in 1 2 3; do
        xdotool windowfocus --sync "$id"
        xdotool key --clearmodifiers End shift+Home
        xdotool type --delay 50 "$2"
        sleep 0.3
        xdotool key Return
        for _ in $(seq 20); do
            xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
            sleep 0.1
        done
        # Closes the dialog's own message box, if any.
        xdotool key Return
        sleep 0.5
    done
    import -window root "${TMPDIR:-/tmp}/vodadu-e2e-dialog.png"
    fail "the dialog '$1' did not take '$2' (picture: ${TMPDIR:-/tmp}/vodadu-e2e-dialog.png)"
}

# Cancels Wine's file dialog titled $1 with Escape, which it too takes only once it has
# filled its folder view. Escape again only when the dialog is still up after three seconds:
# on a loaded machine it can take a while to go, and a second Escape sooner could reach the
# window beneath.
canceldialog() {
    local id
    id=$(waitwindow "$1")
    sleep 1
    for _ in 1 2 3; do
        # The dialog may go between the look and the focus; the look after tells.
        xdotool windowfocus --sync "$id" 2>/dev/null && xdotool key --clearmodifiers Escape
        for _ in $(seq 30); do
            xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
            sleep 0.1
        done
    done
    fail "the dialog '$1' did not close on Escape"
}

# Waits until the window has the focus again after the box or dialog named $1 and shows
# its contents.
expectback() {
    expectfocus "$window" "after '$1' closed"
    waitpainted "$window"
}

# Takes the folder to save into and the Tab keys from the focus to Browse; Browse picks the
# source, Save the pieces "part" there.
browseandsave() {
    local folder=$1
    shift
    press "$@" Return
    answerwinedialog "Vodadu - Select file to split..." "$(windows "$source")"
    expectback "the open dialog"
    press Tab Return
    answerwinedialog "Vodadu - Save splitted files as..." "$(windows "$folder/part")"
    expectback "the save dialog"
}

# Waits for the message box titled $1, which must have the focus, presses the keys that
# answer it and waits until it has gone.
answerfocused() {
    local title=$1 id
    shift
    id=$(waitwindow "$title")
    expectfocus "$id" "in '$title'"
    press "$@"
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the message box '$title' stayed"
}

# Clicks a point of the window's client area, given in twips.
clickat() {
    xdotool mousemove --window "$window" $(($1 / 15)) $(($2 / 15)) click 1
    sleep 0.3
}

# Starts vodadu.exe in the folder "start" and waits up to 30 seconds for its window; a
# program that ends first fails the test with what it wrote.
(cd "$workdir/start" && exec wine "$program") >"$workdir/program.log" 2>&1 &
programpid=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Vodadu$' 2>/dev/null | head -1 || true)
    [[ -n $window ]] && break
    kill -0 "$programpid" 2>/dev/null || fail "vodadu.exe ended at start: $(cat "$workdir/program.log")"
    sleep 0.1
done
[[ -n $window ]] || fail "no window: $(cat "$workdir/program.log")"
geometry=$(xwininfo -id "$window")
grep -q 'Width: 437' <<<"$geometry" || fail "width: $geometry"
grep -q 'Height: 222' <<<"$geometry" || fail "height: $geometry"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "listed in the task bar: $(xprop -id "$window" _NET_WM_STATE)"

# The focus is in the size box at start, its 1400 selected: 1000 typed replaces it.
expectfocus "$window" "when the window opens"
waitpainted "$window"
press 1 0 0 0
# Shift+Tab reaches Help!, which has the focus again after its box; Tab wraps round to the
# size box.
press shift+Tab Return
answerfocused "HELP - Vodadu " Return
expectback "HELP - Vodadu "
press Tab

# Size mode with the delete lines. From the size box Tab reaches Browse...; after Save the
# focus goes on to openfile, savefile, Split.
browseandsave "$workdir/size" Tab Tab
[[ -n $screenshot ]] && import -window "$window" "$screenshot"
press Tab Tab Tab Return
answerfocused "Vodadu - Split Confirm" Return
answerfocused "Vodadu - File Splitted" Return
answerfocused "Vodadu - Option" Return
expectback "Vodadu - Option"
sleep 0.5
cd "$workdir/size"
batch="dat___&_100%.bin.bat"
[[ $(ls -A | sort) == $(printf '%s\n' "$batch" "${batch%.bat}.sh" part.0 part.1 part.2) ]] ||
    fail "size mode wrote: $(ls -A)"
[[ -z $(ls -A "$workdir/start") ]] || fail "files written where the program started"
[[ $(stat -c %s part.0 part.1 part.2 | tr '\n' ' ') == "1024000 1024000 952000 " ]] ||
    fail "the typed size did not give pieces of 1000 KB: $(stat -c '%n %s' part.*)"
cat part.0 part.1 part.2 | cmp -s - "$source" || fail "the size-mode pieces do not make up the source"
joinline=$'copy /b part.0 + part.1 + part.2 "%vodadu_into%dat___&_100%%.bin.vodadu-join" /y\r'
grep -qxF "$joinline" "$batch" || fail "join line: $(cat "$batch")"
grep -q $'^del part.2\r$' "$batch" || fail "no delete lines: $(cat "$batch")"
joinwithcmd
cmp -s "dat___&_100%.bin" "$source" || fail "the joined file differs: $(cat "$workdir/wine.log")"
[[ $(ls -A | sort) == $(printf '%s\n' "dat___&_100%.bin" "${batch%.bat}.sh") ]] ||
    fail "the batch left behind: $(ls -A)"

# Number mode, 3 pieces, without the delete lines. The reset left the focus in the size box:
# Tab to the locked number box, Space unlocks it, then "3". Browse picks the source; the Save
# dialog, cancelled, changes nothing; the pieces path, with its folder, is typed over the
# name that Browse proposed.
press Tab space 3 Tab Return
answerwinedialog "Vodadu - Select file to split..." "$(windows "$source")"
expectback "the open dialog"
press Tab Return
canceldialog "Vodadu - Save splitted files as..."
expectback "the cancelled save dialog"
press Tab Tab
xdotool type --delay 50 "$(windows "$workdir/number/part")"
press Tab Return
answerfocused "Vodadu - Split Confirm" Return
answerfocused "Vodadu - File Splitted" Return
answerfocused "Vodadu - Option" n
expectback "Vodadu - Option"
sleep 0.5
cd "$workdir/number"
for i in 0 1 2; do
    cmp -s part.$i <(tail -c +$((i * 1000000 + 1)) "$source" | head -c 1000000) ||
        fail "number-mode piece $i is not bytes $((i * 1000000 + 1)) to $(((i + 1) * 1000000))"
done
grep -qxF "$joinline" "$batch" && ! grep -q '^del ' "$batch" ||
    fail "number-mode batch file: $(cat "$batch")"
joinwithcmd
cmp -s "dat___&_100%.bin" "$source" || fail "the number-mode join differs: $(cat "$workdir/wine.log")"

# A piece size above the source's is refused before anything is written. The split's reset
# left the focus in the size box; back there from Save by Shift+Tab, 9999 replaces 1400.
browseandsave "$workdir/refused" Tab Tab
press shift+Tab shift+Tab shift+Tab 9 9 9 9
press Tab Tab Tab Tab Tab Tab Return
answerfocused "Vodadu - Error" Return
expectback "Vodadu - Error"
[[ -z $(ls -A "$workdir/refused") ]] || fail "the refusal wrote: $(ls -A "$workdir/refused")"
[[ $(ls -A "$workdir/in") == "$name" ]] || fail "the refusal wrote beside the source"

# Exit (left 5400, top 1200) ends the program.
clickat 5880 1380
for _ in $(seq 50); do
    kill -0 "$programpid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$programpid" 2>/dev/null && fail "Exit did not end the program"
programpid=
echo "vodadu.exe end-to-end: ok"
