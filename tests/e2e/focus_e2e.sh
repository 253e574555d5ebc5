#!/usr/bin/env bash
# The keyboard under a real window manager (openbox), with no help from the test in giving
# the focus: the window is focused when it opens and again after a message box and a file
# dialog close, message boxes belong to it, and keys typed right away land in the focused
# box (a typed size and a number typed after Space on the locked number box decide the
# pieces; the first typed into the fresh size box replaces its 1400). Argument: the program.
source "$(dirname "$0")/xsession.sh" "$1"
startwindowmanager

mkdir -p "$workdir/in" "$workdir/start"
source="$workdir/in/data.bin"
head -c 300000 /dev/urandom >"$source"

typed() { xdotool type --delay 30 "$1"; }

# Waits for the message box titled $1, checks that it belongs to the window and has the
# focus, and presses the keys that answer it.
answerowned() {
    local title=$1 id
    shift
    id=$(waitwindow "$title")
    xprop -id "$id" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$window")" ||
        fail "'$title' does not belong to the window: $(xprop -id "$id" WM_TRANSIENT_FOR)"
    expectfocus "$id" "in '$title'"
    press "$@"
}

# Types the path $2 into the focused file dialog $1 and presses Enter until it has gone.
typeintodialog() {
    typed "$2"
    sleep 0.3
    enteruntilgone "$1" || fail "the dialog '$1' did not take '$2'"
}

startprogram "$workdir/start"
expectfocus "$window" "when the window opens"
waitpainted "$window"
# The size box has the focus with its 1400 selected: a size of 100 KB typed replaces it.
typed 100

# Shift+Tab from the size box reaches Help!, the last of the focus order.
press shift+Tab Return
answerowned "HELP - Vodadu " Return
expectfocus "$window" "after the Help box closed"
waitpainted "$window"

# Back on Help!: Tab wraps round to the size box, then on to the number box and Browse...
press Tab Tab Tab Return
dialog=$(waitwindow "Vodadu - Select file to split...")
expectfocus "$dialog" "in the open dialog"
typeintodialog "Vodadu - Select file to split..." "$source"
expectfocus "$window" "after the open dialog closed"
waitpainted "$window"

# Browse... -> Save -> openfile -> savefile -> Split.
press Tab Tab Tab Tab Return
answerowned "Vodadu - Split Confirm" Return
answerowned "Vodadu - File Splitted" Return
answerowned "Vodadu - Option" Escape
expectfocus "$window" "after the last message box closed"
waitpainted "$window"
cd "$workdir/in"
for _ in $(seq 50); do [[ -f data.bin.bat ]] && break; sleep 0.1; done
[[ $(stat -c %s data.bin.0 data.bin.1 data.bin.2 2>/dev/null | tr '\n' ' ') == "102400 102400 95200 " ]] ||
    fail "the typed size did not reach the size box: $(ls -l)"

# After the reset the focus is in the size box: Tab to the locked number box, Space
# unlocks it, and 4 pieces are asked for.
rm -f data.bin.*
press Tab space
typed 4
# Number box -> Browse...
press Tab Return
dialog=$(waitwindow "Vodadu - Select file to split...")
expectfocus "$dialog" "in the second open dialog"
typeintodialog "Vodadu - Select file to split..." "$source"
expectfocus "$window" "after the second open dialog closed"
waitpainted "$window"
press Tab Tab Tab Tab Return
answerowned "Vodadu - Split Confirm" Return
answerowned "Vodadu - File Splitted" Return
answerowned "Vodadu - Option" Escape
for _ in $(seq 50); do [[ -f data.bin.bat ]] && break; sleep 0.1; done
[[ $(ls data.bin.[0-9]* | wc -l) -eq 4 && -f data.bin.3 ]] ||
    fail "Space and the typed number did not give 4 pieces: $(ls -A)"
echo "focus end-to-end: ok"
