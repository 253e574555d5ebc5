#!/usr/bin/env bash
# Faults during a split started from the real window: a full disk (strace makes the copy
# for piece 1 fail with ENOSPC) and a file-size limit (ulimit -f, below the first piece).
# Each time the severe-failure message comes up, the program ends with status 1 once it is
# closed, the source keeps its bytes, and no batch file and no piece is written. Then Exit
# during a run (slowed down by strace): the files of an earlier run stay as they were and
# the run's scratch folder goes.
# Argument: the program. Exits 77 (skipped) when strace can inject nothing here.
source "$(dirname "$0")/xsession.sh" "$1"

mkdir -p "$workdir/in" "$workdir/start"
source="$workdir/in/data file.bin"
head -c 3000000 /dev/urandom >"$source"
cp "$source" "$workdir/original"

# Takes the folder for the pieces and a command prefix; splits the source into 1400 KB
# pieces there from the window and checks that the run fails as a severe failure.
splitwithfault() {
    local out=$1
    shift
    mkdir -p "$out"
    startprogram "$workdir/start" "$@"
    keys "$window" Tab Tab Return
    answerfiledialog "Vodadu - Select file to split..." "$source"
    keys "$window" Tab Return
    answerfiledialog "Vodadu - Save splitted files as..." "$out/part"
    keys "$window" Tab Tab Tab Return
    answerbox "Vodadu - Split Confirm" Return
    answerbox "Vodadu - Severe Error" Return
    for _ in $(seq 100); do
        kill -0 "$programpid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$programpid" 2>/dev/null && fail "the program did not end after the severe failure"
    local status=0
    wait "$programpid" || status=$?
    programpid=
    [[ $status -eq 1 ]] || fail "the program ended with status $status after a severe failure"
    cmp -s "$source" "$workdir/original" || fail "the source changed"
    [[ -z $(ls -A "$out") ]] || fail "left behind: $(ls -A "$out")"
}

trace=$workdir/trace
# The pieces are written under temporary names: the fault finds piece 1 by count.
splitwithfault "$workdir/full" strace -f -qq -o "$trace" -e trace=copy_file_range \
    -e inject=copy_file_range:error=ENOSPC:when=2
grep -q INJECTED "$trace" || { echo "skipped: strace injected nothing here"; exit 77; }

# 1000 blocks of 1024 bytes (bash counts so), below the first piece of 1400 KB.
splitwithfault "$workdir/limited" bash -c 'ulimit -f 1000 && exec "$0"'

# Pieces of 100 KB start on memory pages and go by copy_file_range: 0.3 s each, 30 pieces.
out=$workdir/exit
mkdir -p "$out"
for i in $(seq 0 29); do head -c 1000 /dev/urandom >"$out/part.$i"; done
printf 'copy /b part.0 + part.1 a.bin\r\n' >"$out/a.bin.bat"
(cd "$out" && md5sum part.* a.bin.bat) >"$workdir/earlier.md5"
startprogram "$workdir/start" strace -f -qq -o /dev/null -e trace=copy_file_range \
    -e inject=copy_file_range:delay_exit=300000
keys "$window" ctrl+a 1 0 0 Tab Tab Return
answerfiledialog "Vodadu - Select file to split..." "$source"
keys "$window" Tab Return
answerfiledialog "Vodadu - Save splitted files as..." "$out/part"
keys "$window" Tab Tab Tab Return
answerbox "Vodadu - Split Confirm" Return
for _ in $(seq 50); do
    compgen -G "$out/vodadu-*.tmp/1" >/dev/null && break
    sleep 0.1
done
compgen -G "$out/vodadu-*.tmp/1" >/dev/null || fail "no run in progress: $(ls -A "$out")"
# The focus is back on Split: Tab reaches Exit.
keys "$window" Tab Return
for _ in $(seq 100); do
    kill -0 "$programpid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$programpid" 2>/dev/null && fail "Exit did not end the program during the run"
status=0
wait "$programpid" || status=$?
programpid=
[[ $status -eq 0 ]] || fail "Exit ended the program with status $status"
(cd "$out" && md5sum -c --quiet "$workdir/earlier.md5") || fail "the earlier run's files changed"
[[ $(ls -A "$out" | wc -l) -eq 31 ]] || fail "left behind: $(ls -A "$out")"
echo "split faults end-to-end: ok"
