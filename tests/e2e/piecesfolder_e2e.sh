#!/usr/bin/env bash
# Where the pieces go, through the real window and its dialogs: a Save dialog and a Browse
# dialog cancelled after a file was chosen in each change nothing, so Split writes the
# pieces named in the Save dialog into its folder; a folder typed into the pieces box
# receives the pieces and both join scripts, as if chosen in the Save dialog, and nothing is
# written beside the source. Argument: the program.
source "$(dirname "$0")/xsession.sh" "$1"
startwindowmanager

mkdir -p "$workdir/in" "$workdir/out" "$workdir/typed" "$workdir/start"
source="$workdir/in/data.bin"
head -c 300000 /dev/urandom >"$source"

# Cancels the file dialog titled $1 with Escape.
canceldialog() {
    local id
    id=$(waitwindow "$1")
    keys "$id" Escape
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || {
            waitpainted "$window"
            return 0
        }
        sleep 0.1
    done
    fail "the dialog '$1' stayed after Escape"
}

# Answers the three boxes of a split: yes, done, no delete lines.
answersplit() {
    answerbox "Vodadu - Split Confirm" Return
    answerbox "Vodadu - File Splitted" Return
    answerbox "Vodadu - Option" Escape
    sleep 0.5
}

startprogram "$workdir/start"
expectfocus "$window" "when the window opens"
waitpainted "$window"
# 100 KB over the selected 1400; Tab Tab reaches Browse, the source is chosen; Tab to Save.
press 1 0 0 Tab Tab Return
answerfiledialog "Vodadu - Select file to split..." "$source"
keys "$window" Tab Return
answerfiledialog "Vodadu - Save splitted files as..." "$workdir/out/part"
# Save again, cancelled; then Browse, cancelled (Save -> Browse by Shift+Tab).
keys "$window" Return
canceldialog "Vodadu - Save splitted files as..."
keys "$window" shift+Tab Return
canceldialog "Vodadu - Select file to split..."
# Browse -> Save -> openfile -> savefile -> Split.
keys "$window" Tab Tab Tab Tab Return
answersplit
[[ $(ls -A "$workdir/out" | sort | tr '\n' ' ') == "data.bin.bat data.bin.sh part.0 part.1 part.2 " ]] ||
    fail "after the cancelled dialogs the pieces went elsewhere: out holds $(ls -A "$workdir/out"), in holds $(ls -A "$workdir/in")"

# The reset left the focus in the size box, its 1400 selected: 100 again. Browse the source
# again (its folder becomes the current one), then type a path in another folder over the
# proposed pieces name.
keys "$window" 1 0 0 Tab Tab Return
answerfiledialog "Vodadu - Select file to split..." "$source"
# Browse -> Save -> openfile -> savefile, its text selected by Tab.
keys "$window" Tab Tab Tab
xdotool type --delay 20 "$workdir/typed/piece"
keys "$window" Tab Return
answersplit
[[ $(ls -A "$workdir/typed" | sort | tr '\n' ' ') == "data.bin.bat data.bin.sh piece.0 piece.1 piece.2 " ]] ||
    fail "the typed folder holds: $(ls -A "$workdir/typed"); the source's: $(ls -A "$workdir/in")"
[[ $(ls -A "$workdir/in") == data.bin ]] || fail "written beside the source: $(ls -A "$workdir/in")"
[[ -z $(ls -A "$workdir/start") ]] || fail "written where the program started"
cat "$workdir"/typed/piece.{0,1,2} | cmp -s - "$source" || fail "the pieces do not make up the source"
grep -qF $'copy /b piece.0 + piece.1 + piece.2 "%vodadu_into%data.bin.vodadu-join" /y\r' "$workdir/typed/data.bin.bat" ||
    fail "join line: $(cat "$workdir/typed/data.bin.bat")"
echo "pieces folder end-to-end: ok"
