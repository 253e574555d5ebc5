#!/usr/bin/env bash
# The progress bar as drawn: splits of 20 MB into 40, 50 and 200 pieces, slowed by strace
# (each splice call waits), started with the file on the command line and number mode
# chosen by Space. At a quarter, half and three quarters of each run the window is
# photographed and the filled length of the bar read from the pixels; it must show k/N for
# the k pieces written by then, and the whole bar once the run is done. Argument: the
# program.
source "$(dirname "$0")/xsession.sh" "$1"
startwindowmanager

# The bar's middle pixel row in the window: the bar lies at 88,200 and is 337 by 9.
barleft=88 barrow=204 barwidth=337

# Takes a photograph of the window into the file $1.
photograph() { xwd -silent -id "$window" -out "$1"; }

# Takes a photograph; prints the bar's row, one "r g b" line a pixel.
barpixels() {
    convert "xwd:$1" -crop "${barwidth}x1+${barleft}+${barrow}" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# Takes the bar's row at 0 and a later row; prints how many pixels differ, i.e. are filled.
filled() {
    paste -d ' ' "$1" "$2" | awk '{
        d = ($1 > $4 ? $1 - $4 : $4 - $1) + ($2 > $5 ? $2 - $5 : $5 - $2) + ($3 > $6 ? $3 - $6 : $6 - $3)
        if (d > 60) n++
    } END { print n + 0 }'
}

# Takes the run's folder; prints how many pieces have been begun: a run writes them as the
# entries 0, 1, ... of its scratch folder and moves them into place once all are whole.
piecesin() {
    local pieces=("$1"/vodadu-*.tmp/[0-9]* "$1"/src.bin.[0-9]*)
    local count=0 piece
    for piece in "${pieces[@]}"; do
        [[ -e $piece ]] && count=$((count + 1))
    done
    echo "$count"
}

head -c 20000000 /dev/urandom >"$workdir/src.bin"
mkdir -p "$workdir/start"

# Takes N and the delay of each splice call in microseconds.
checkrun() {
    local n=$1 delay=$2 dir=$workdir/n$1
    mkdir -p "$dir"
    ln "$workdir/src.bin" "$dir/src.bin"
    programarguments=("$dir/src.bin")
    startprogram "$workdir/start" strace -f -qq --seccomp-bpf -o /dev/null -e trace=splice \
        -e inject=splice:delay_enter="$delay"
    # The bar at 0 as drawn, and the keys typed only once the window can take them.
    expectfocus "$window" "when the window opens"
    waitpainted "$window"
    photograph "$dir/shot.xwd"
    barpixels "$dir/shot.xwd" >"$dir/empty"
    [[ $(wc -l <"$dir/empty") -eq $barwidth ]] || fail "no bar read from the photograph"
    # Size box -> Space on the number box, N -> Browse..., Save, openfile, savefile -> Split.
    press Tab space
    xdotool type --delay 30 "$n"
    press Tab Tab Tab Tab Tab Return
    answerbox "Vodadu - Split Confirm" Return
    local moment before after fill
    for moment in 1 2 3; do
        # The bar is drawn after each piece is written, and piece k + 1 is being written.
        while (($(piecesin "$dir") < n * moment / 4 + 1)); do
            kill -0 "$programpid" 2>/dev/null || fail "N=$n: the program ended during the run"
            sleep 0.01
        done
        before=$(($(piecesin "$dir") - 1))
        photograph "$dir/shot.xwd"
        after=$(($(piecesin "$dir") - 1))
        barpixels "$dir/shot.xwd" >"$dir/shot"
        fill=$(filled "$dir/empty" "$dir/shot")
        # Written pieces k from before - 1 (one may not be drawn yet) to after; 2 pixels of
        # rounding and border either way.
        ((fill >= barwidth * (before - 1) / n - 2 && fill <= barwidth * after / n + 2)) ||
            fail "N=$n: the bar is drawn $fill of $barwidth pixels long after $before to $after pieces"
        echo "N=$n: $before..$after of $n pieces, bar $fill of $barwidth pixels"
    done
    waitwindow "Vodadu - File Splitted" >/dev/null
    photograph "$dir/shot.xwd"
    barpixels "$dir/shot.xwd" >"$dir/shot"
    fill=$(filled "$dir/empty" "$dir/shot")
    ((fill >= barwidth - 6)) || fail "N=$n: the bar is drawn $fill of $barwidth pixels long at the end"
    # The program itself, under strace, then strace.
    kill "$(xdotool getwindowpid "$window")"
    wait "$programpid" 2>/dev/null || true
    programpid=
}

checkrun 40 50000
checkrun 50 40000
checkrun 200 10000
echo "progress bar end-to-end: ok"
