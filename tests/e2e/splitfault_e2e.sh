#!/usr/bin/env bash
# Faults during a split started from the real window: a full disk (strace makes the copy
# into part.1 fail with ENOSPC) and a file-size limit (ulimit -f, below the first piece).
# Each time the severe-failure message comes up, the program ends once it is closed, the
# source keeps its bytes, and no batch file and no later piece is written.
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
    [[ $status -lt 128 ]] || fail "the program was ended by a signal ($status)"
    cmp -s "$source" "$workdir/original" || fail "the source changed"
    [[ -z $(ls "$out" | grep -e '\.bat$' -e '^part\.2$') ]] || fail "left behind: $(ls -A "$out")"
}

trace=$workdir/trace
splitwithfault "$workdir/full" strace -f -qq -o "$trace" \
    -e inject=write,copy_file_range:error=ENOSPC -P "$workdir/full/part.1"
grep -q INJECTED "$trace" || { echo "skipped: strace injected nothing here"; exit 77; }
[[ -f $workdir/full/part.0 ]] || fail "part.0 was not written before the full disk"

# 1000 blocks of 1024 bytes (bash counts so), below the first piece of 1400 KB.
splitwithfault "$workdir/limited" bash -c 'ulimit -f 1000 && exec "$0"'
[[ ! -e $workdir/limited/part.1 ]] || fail "a piece after the file-size limit"
echo "split faults end-to-end: ok"
