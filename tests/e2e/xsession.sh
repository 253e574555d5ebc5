# Sourced by the end-to-end tests: a private X server, the real program in it, and Wine's cmd
# for the batch files it writes.
# Usage: source xsession.sh PROGRAM; [startwindowmanager;] startprogram FOLDER; ... ;
# everything ends on exit.
set -euo pipefail

program=$1
workdir=$(mktemp -d)
xvfbpid=
wmpid=
programpid=

cleanup() {
    [[ -n $programpid ]] && kill "$programpid" 2>/dev/null || true
    [[ -n $wmpid ]] && kill "$wmpid" 2>/dev/null || true
    [[ -n $xvfbpid ]] && kill "$xvfbpid" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A server on a free display, 96 dots per inch as the layout is drawn for, with no key
# repeat (-r): an xdotool held up for 0.66 s between a key's press and its release, as on a
# loaded machine, would have the server repeat the key, and one Return answer two boxes.
Xvfb -displayfd 3 -screen 0 800x600x24 -dpi 96 -nolisten tcp -r 3>"$workdir/display" \
    2>"$workdir/xvfb.log" &
xvfbpid=$!
for _ in $(seq 100); do
    [[ -s $workdir/display ]] && break
    sleep 0.1
done
[[ -s $workdir/display ]] || fail "Xvfb did not start: $(cat "$workdir/xvfb.log")"
export DISPLAY=:$(cat "$workdir/display")
export QT_QPA_PLATFORM=xcb

# Starts openbox on the display and waits until it manages windows, so that focus, stacking
# and task-list hints are handled as on a desktop.
startwindowmanager() {
    openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
    wmpid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start: $(cat "$workdir/openbox.log")"
}

# Starts the program with FOLDER as its current directory, under the command PREFIX... when
# one is given (such as strace), with the arguments in the array programarguments (none
# unless set), and waits for its window. Usage: startprogram FOLDER [PREFIX...]
programarguments=()
startprogram() {
    local folder=$1
    shift
    (cd "$folder" && exec "$@" "$program" "${programarguments[@]}") >"$workdir/program.log" 2>&1 &
    programpid=$!
    window=$(xdotool search --sync --onlyvisible --name '^Vodadu$' | head -1)
    [[ -n $window ]] || fail "no window"
}

# Waits up to 10 seconds for a window with exactly this title; prints its id.
waitwindow() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window titled '$1'"
}

# Gives the keyboard focus to a window (there is no window manager to do it) and types.
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id"
    xdotool key --clearmodifiers "$@"
}

# Keys as a person presses them: to whichever window has the focus.
press() { xdotool key --clearmodifiers "$@"; }

# Waits up to 5 seconds until the window $1 has the keyboard focus; fails naming $2.
expectfocus() {
    for _ in $(seq 50); do
        [[ $(xdotool getwindowfocus) == "$1" ]] && return 0
        sleep 0.1
    done
    fail "no focus $2 (it is on $(xdotool getwindowfocus), not $1)"
}

# Waits until the window $1 shows its contents again and a second more, as a person looks
# at the window before typing into it once a dialog or a box over it has closed. On a loaded
# machine the window stays blank a while, and the first keys typed within that time went
# nowhere (its old pixels may also still show, hence the second).
waitpainted() {
    local colours
    for _ in $(seq 50); do
        colours=$(import -window "$1" png:- 2>/dev/null | convert - -format %k info: 2>/dev/null ||
            echo 0)
        ((colours > 8)) && {
            sleep 1
            return 0
        }
        sleep 0.1
    done
    fail "the window $1 shows nothing"
}

# Presses Enter in the file dialog titled $1 until it has gone; gives false when it stays.
# Enter again only when the dialog is still up after three seconds, as when a completion list
# held the first one back: on a loaded machine the dialog can take a while to go, and a
# second Enter sooner would reach the window beneath and open the dialog anew.
enteruntilgone() {
    for _ in 1 2 3; do
        xdotool key --clearmodifiers Return
        for _ in $(seq 30); do
            xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
            sleep 0.1
        done
    done
    return 1
}

# Answers the file dialog titled $1 by typing the path $2 and Enter.
answerfiledialog() {
    local id
    id=$(waitwindow "$1")
    xdotool windowfocus --sync "$id"
    xdotool type --delay 20 "$2"
    sleep 0.3
    enteruntilgone "$1" || fail "the dialog '$1' did not take '$2'"
    waitpainted "$window"
}

# Waits until the message box titled $1 is up, then presses the keys that answer it.
answerbox() {
    local title=$1 id
    id=$(waitwindow "$title")
    shift
    keys "$id" "$@"
    for _ in $(seq 50); do
        if ! xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
            # A severe failure ends the program with its box.
            kill -0 "$programpid" 2>/dev/null && waitpainted "$window"
            return 0
        fi
        sleep 0.1
    done
    fail "the message box '$title' stayed"
}

# Takes a batch file (a name in the current folder or a Wine path) and a log; runs it with
# Wine's cmd, its output in the log. Each batch file the program writes prints a line on
# every path, so a log left empty is Wine's failure (seen once under a full parallel test
# run): it runs once more.
winecmd() {
    wine cmd /c "$1" >"$2" 2>&1 || true
    [[ -s $2 ]] || wine cmd /c "$1" >"$2" 2>&1 || true
}
