#!/usr/bin/env bash
# A whole split from the real window, as a person would do it with the keyboard: Browse
# and Save through the dialogs, Split, the three message boxes; then the pieces are joined
# by Wine's cmd with the batch file the program wrote, and (in a copy of the folder) by dash
# with its join script, and each joined file is compared with the source. Then a second
# split with the pieces Browse proposes, beside the source, one piece lost.
# Arguments: the program, the Wine prefix to use.
source "$(dirname "$0")/xsession.sh" "$1"
export WINEPREFIX=$2 WINEDEBUG=-all

mkdir -p "$workdir/in" "$workdir/out" "$workdir/start"
source="$workdir/in/data file.bin"
head -c 3000000 /dev/urandom >"$source"

startprogram "$workdir/start"
# The focus starts in the size box (1400): Tab twice reaches Browse.
keys "$window" Tab Tab Return
answerfiledialog "Vodadu - Select file to split..." "$source"
# Back in the window the focus is on Browse again: Tab to Save.
keys "$window" Tab Return
answerfiledialog "Vodadu - Save splitted files as..." "$workdir/out/part"
# Save -> openfile -> savefile -> Split.
keys "$window" Tab Tab Tab Return
answerbox "Vodadu - Split Confirm" Return
answerbox "Vodadu - File Splitted" Return
answerbox "Vodadu - Option" Return
sleep 0.5

cd "$workdir/out"
for file in part.0 part.1 part.2 data_file.bin.bat data_file.bin.sh; do
    [[ -f $file ]] || fail "missing $file; the folder holds: $(ls -A)"
done
[[ -z $(ls -A "$workdir/start") ]] || fail "files written where the program started"
cat part.0 part.1 part.2 | cmp -s - "$source" || fail "the pieces do not make up the source"
[[ $(stat -c %s part.0) -eq 1433600 ]] || fail "part.0 is not 1400 KB"
grep -qxF $'copy /b part.0 + part.1 + part.2 "%vodadu_into%data_file.bin.vodadu-join" /y\r' \
    data_file.bin.bat || fail "join line: $(cat data_file.bin.bat)"
grep -q $'^del part.2\r$' data_file.bin.bat || fail "no delete lines: $(cat data_file.bin.bat)"

cp -a "$workdir/out" "$workdir/copy"
(cd "$workdir/start" && dash "$workdir/copy/data_file.bin.sh") >"$workdir/sh.log" 2>&1 ||
    fail "the join script failed: $(cat "$workdir/sh.log")"
cmp -s "$workdir/copy/data_file.bin" "$source" || fail "the join script joined another file"
[[ $(ls -A "$workdir/copy" | tr '\n' ' ') == "data_file.bin data_file.bin.bat " ]] ||
    fail "the join script left behind: $(ls -A "$workdir/copy")"

winecmd data_file.bin.bat "$workdir/wine.log"
cmp -s data_file.bin "$source" || fail "the joined file differs: $(cat "$workdir/wine.log")"
# The batch file leaves the join script for POSIX shells alone.
[[ $(ls -A | tr '\n' ' ') == "data_file.bin data_file.bin.sh " ]] ||
    fail "the batch left behind: $(ls -A)"

kill -0 "$programpid" 2>/dev/null || fail "the program ended after the split"

# Default use: Browse proposes pieces beside the source and named after it, so the joined
# file is the source itself. With a piece missing the batch file must leave it alone.
beside="$workdir/in/data.bin"
cp "$source" "$beside"
keys "$window" Tab Tab Return
answerfiledialog "Vodadu - Select file to split..." "$beside"
# Browse -> Save -> openfile -> savefile -> Split.
keys "$window" Tab Tab Tab Tab Return
answerbox "Vodadu - Split Confirm" Return
answerbox "Vodadu - File Splitted" Return
answerbox "Vodadu - Option" Return
sleep 0.5
cd "$workdir/in"
[[ -f data.bin.2 && -f data.bin.bat ]] || fail "no pieces beside the source: $(ls -A)"
rm data.bin.1
winecmd data.bin.bat "$workdir/wine-beside.log"
cmp -s data.bin "$source" || fail "the batch file changed the source: $(cat "$workdir/wine-beside.log")"
grep -q '"data.bin" exists already: nothing was joined.' "$workdir/wine-beside.log" ||
    fail "the batch file did not say why: $(cat "$workdir/wine-beside.log")"
[[ -f data.bin.0 && -f data.bin.2 && -f data.bin.bat ]] || fail "deleted: $(ls -A)"
dash data.bin.sh >"$workdir/sh-beside.log" 2>&1 && fail "the join script joined over the source"
cmp -s data.bin "$source" || fail "the join script changed the source"
grep -q "'data.bin' exists already: nothing was joined." "$workdir/sh-beside.log" ||
    fail "the join script did not say why: $(cat "$workdir/sh-beside.log")"
[[ -f data.bin.0 && -f data.bin.2 && -f data.bin.sh ]] || fail "deleted: $(ls -A)"
echo "split end-to-end: ok"
