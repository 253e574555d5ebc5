# The real window for the benchmark, sourced by run.sh: a private X server with a window
# manager (openbox), the program in it with its event pumps logged, and one split driven
# with the keyboard and timed from the Yes key to the "File Splitted" box.
# Needs: $root, $work, $program, $pumplog, $windowwatch.

windowsession_pids=()
windowpid=

windowsession_stop() {
    local pid
    for pid in "${windowsession_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    windowsession_pids=()
}

# Starts Xvfb (96 dots per inch, as the layout is drawn for; no key repeat, so that an xdotool
# held up between a key's press and its release cannot answer two boxes) and openbox on it.
windowsession_start() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -r 3>"$work/display" \
        2>"$work/xvfb.log" &
    windowsession_pids+=($!)
    local _
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    [[ -s $work/display ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
    export DISPLAY=:$(cat "$work/display") QT_QPA_PLATFORM=xcb
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    windowsession_pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start: $(cat "$work/openbox.log")" >&2
    exit 1
}

# Waits up to 20 seconds for a window with exactly this title; prints its id.
windowsession_wait() {
    local id _
    for _ in $(seq 400); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.05
    done
    echo "no window titled '$1'" >&2
    exit 1
}

# Waits until no window has this title any more.
windowsession_gone() {
    local _
    for _ in $(seq 400); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    echo "the window '$1' stayed" >&2
    exit 1
}

# Takes a folder; starts the program there with its pumps logged to $pumplog, and sets
# $windowid and $windowpid.
windowprogram_start() {
    rm -f "$pumplog"
    (cd "$1" && LD_PRELOAD=$root/build/bench/libvodadu_bench_pumplog.so \
        VODADU_BENCH_PUMPLOG=$pumplog exec "$program") >"$work/program.log" 2>&1 &
    windowpid=$!
    windowid=$(windowsession_wait Vodadu)
}

windowprogram_stop() {
    [[ -n $windowpid ]] || return 0
    kill "$windowpid" 2>/dev/null || true
    wait "$windowpid" 2>/dev/null || true
    windowpid=
}

# Gives the program's peak resident memory in KiB.
windowprogram_peakkib() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$windowpid/status"
}

windowprogram_keys() {
    xdotool windowactivate --sync "$windowid" >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$windowid"
    xdotool key --clearmodifiers "$@"
}

# Takes the mode, its text, the source path and the pieces name as the window takes them;
# fills the window in (the focus starts in the size box), presses Split and Yes, and
# prints "start_us=... shown_us=..." from the Yes key to the "File Splitted" box. Then
# declines the delete lines and waits until the window has reset itself.
windowprogram_split() {
    local mode=$1 text=$2 source=$3 pieces=$4 box
    if [[ $mode == number ]]; then
        # The number box: 3000, 2520 twips, 615 x 360, i.e. 200, 168 pixels, 41 x 24.
        xdotool windowactivate --sync "$windowid" >/dev/null 2>&1 || true
        xdotool mousemove --window "$windowid" 220 180 click 1
        sleep 0.2
        windowprogram_keys ctrl+a
        xdotool type --delay 5 "$text"
        windowprogram_keys Tab Tab Tab
    else
        windowprogram_keys Tab Tab Tab Tab
    fi
    xdotool type --delay 5 "$source"
    windowprogram_keys Tab
    xdotool type --delay 5 "$pieces"
    windowprogram_keys Tab Return
    box=$(windowsession_wait "Vodadu - Split Confirm")
    xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$box"
    "$windowwatch" "Vodadu - File Splitted"
    box=$(windowsession_wait "Vodadu - File Splitted")
    xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Return
    windowsession_gone "Vodadu - File Splitted"
    box=$(windowsession_wait "Vodadu - Option")
    xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Escape
    windowsession_gone "Vodadu - Option"
}

# Takes the start and the end of a timed split (monotonic microseconds); gives, in
# microseconds, the longest stretch without an event pump from the first pump of the run to
# the box, counting the box as a pump, and the time from the Yes key to the first pump.
windowprogram_gaps() {
    # A run shorter than a frame may make no pump at all, and then no log.
    [[ -e $pumplog ]] || : >"$pumplog"
    awk -v start="$1" -v end="$2" '
        $1 > start && $1 < end { times[++n] = $1 }
        END {
            if (n == 0) { print end - start, end - start; exit }
            longest = 0
            for (i = 2; i <= n; i++) if (times[i] - times[i - 1] > longest) longest = times[i] - times[i - 1]
            if (end - times[n] > longest) longest = end - times[n]
            print longest, times[1] - start
        }' "$pumplog"
}
