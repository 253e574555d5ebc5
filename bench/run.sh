#!/usr/bin/env bash
# Benchmarks the engine (bench/vodadu_bench, no window; with the pieces' SHA-256 and S.sh as
# every run writes them, and without, as "bare") and the real window against GNU split, cp
# and one whole-file copy_file_range on freshly written random files, alternating the tools
# over several rounds, and prints tables of medians. Checks the pieces and S.sh on the way.
#   bench/run.sh [--big] [--rounds N] [--no-window]
# --big adds a file above 4 GiB in 2 pieces (about 17 GiB of free disk and memory wanted).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/checks.sh"
. "$root/bench/window.sh"
export LC_ALL=C

rounds=5
big=0
window=1
while [[ $# -gt 0 ]]; do
    case $1 in
    --big) big=1 ;;
    --rounds) rounds=$2; shift ;;
    --no-window) window=0 ;;
    *) echo "usage: $0 [--big] [--rounds N] [--no-window]" >&2; exit 2 ;;
    esac
    shift
done

(
    cd "$root"
    scripts/install-deps.sh test
    cmake -S . -B build -G Ninja >/dev/null
    cmake --build build --target vodadu vodadu_bench vodadu_bench_idle vodadu_bench_idle_crypto \
        vodadu_bench_noflush vodadu_bench_pumplog vodadu_bench_windowwatch >/dev/null
)
bench=$root/build/bench/vodadu_bench
idle=$root/build/bench/vodadu_bench_idle
idlecrypto=$root/build/bench/vodadu_bench_idle_crypto
wholecopy=$root/build/bench/vodadu_bench_copy
noflush=$root/build/bench/libvodadu_bench_noflush.so
windowwatch=$root/build/bench/vodadu_bench_windowwatch
program=$root/build/vodadu

# On the disk of the checkout, not on a memory file system, so the copies do real file work.
work=$(mktemp -d -p "$root/build" bench.XXXXXX)
pumplog=$work/pumps
trap 'windowprogram_stop; windowsession_stop; rm -rf "$work"' EXIT

# Takes numbers on standard input; prints their median.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Gives the wall clock in microseconds.
now() {
    local t=$EPOCHREALTIME
    echo "${t/./}"
}

# Takes a file; makes sure that all of it is in the page cache, reading it again when not,
# and counts the re-reads in $work/rereads.
resident() {
    local size
    size=$(stat -c %s "$1")
    [[ $(fincore -b -n -o RES "$1") -ge $size ]] && return 0
    echo x >>"$work/rereads"
    cat "$1" >/dev/null
    [[ $(fincore -b -n -o RES "$1") -ge $size ]] ||
        echo "warning: $1 is not fully resident even after reading it again" >&2
}

# Takes a folder, a tool name and a command; empties the folder, flushes what is waiting
# for the disk (untimed) and checks that the source is resident, then runs the command in
# the folder and appends its wall time (microseconds) to <tool>.time. Its output goes to
# <tool>.output. With VODADU_BENCH_SYNC=1 the timer runs on over a sync after the command.
timed() {
    local folder=$1 tool=$2 start end
    shift 2
    rm -rf "$folder"
    mkdir "$folder"
    sync
    resident "$source"
    start=$(now)
    (cd "$folder" && "$@" && if [[ ${VODADU_BENCH_SYNC:-0} == 1 ]]; then sync; fi) \
        >"$work/$tool.output"
    end=$(now)
    echo $((end - start)) >>"$work/$tool.time"
}

# Takes a tool name; gives its median time in milliseconds.
medianms() {
    median <"$work/$1.time" | awk '{ printf "%.0f", $1 / 1000 }'
}

# Takes two tool names; gives the median over rounds of the first's time over the second's.
medianratio() {
    paste "$work/$1.time" "$work/$2.time" | awk '{ print $1 / $2 }' | median |
        awk '{ printf "%.2f", $1 }'
}

# Takes two tool names; gives the median over rounds of the first's time minus the second's,
# in milliseconds.
mediandifference() {
    paste "$work/$1.time" "$work/$2.time" | awk '{ print $1 - $2 }' | median |
        awk '{ printf "%.0f", $1 / 1000 }'
}

# Takes a file of microseconds; gives their median in milliseconds with one decimal.
medianmsfrom() {
    median <"$1" | awk '{ printf "%.1f", $1 / 1000 }'
}

# Takes an idle program; gives the median of its peak resident memory over five runs.
idlepeak() {
    for ((i = 0; i < 5; i++)); do "$1" | sed 's/peak_kib=//'; done | median
}
idlekib=$(idlepeak "$idle")
idlecryptokib=$(idlepeak "$idlecrypto")
if ((window)); then
    windowsession_start
    mkdir "$work/window"
fi
cachetable=$work/table.cache disktable=$work/table.disk windowtable=$work/table.window

# Takes the tool, the bench mode and text and split's options; runs that tool once.
runtool() {
    local tool=$1 mode=$2 text=$3 times
    shift 3
    case $tool in
    engine) timed "$work/engine" engine env LD_PRELOAD="$noflush" "$bench" "$mode" "$text" \
        "$source" part ;;
    bare) timed "$work/bare" bare env LD_PRELOAD="$noflush" "$bench" "$mode" "$text" \
        "$source" part --no-hashes ;;
    split) timed "$work/split" split split "$@" "$source" ;;
    cp) timed "$work/cp" cp cp "$source" copy ;;
    copy) timed "$work/copy" copy "$wholecopy" "$source" copy ;;
    diskengine) timed "$work/diskengine" diskengine "$bench" "$mode" "$text" "$source" part
        read -r _ gap kib <"$work/diskengine.output"
        echo "${gap#gap_us=}" >>"$work/engine.gap"
        echo $((${kib#peak_kib=} - idlekib)) >>"$work/engine.kib"
        echo $((${kib#peak_kib=} - idlecryptokib)) >>"$work/engine.cryptokib" ;;
    diskbare) timed "$work/diskbare" diskbare "$bench" "$mode" "$text" "$source" part \
        --no-hashes
        read -r _ _ kib <"$work/diskbare.output"
        echo $((${kib#peak_kib=} - idlekib)) >>"$work/bare.kib"
        echo $((${kib#peak_kib=} - idlecryptokib)) >>"$work/bare.cryptokib" ;;
    disksplit) VODADU_BENCH_SYNC=1 timed "$work/disksplit" disksplit split "$@" "$source" ;;
    diskcp) VODADU_BENCH_SYNC=1 timed "$work/diskcp" diskcp cp "$source" copy ;;
    diskcopy) VODADU_BENCH_SYNC=1 timed "$work/diskcopy" diskcopy "$wholecopy" "$source" copy ;;
    window)
        find "$work/window" -mindepth 1 -delete
        sync
        resident "$source"
        windowprogram_split "$mode" "$text" "$source" part >"$work/window.output"
        read -r start shown <"$work/window.output"
        start=${start#start_us=} shown=${shown#shown_us=}
        echo $((shown - start)) >>"$work/window.time"
        read -r gap first < <(windowprogram_gaps "$start" "$shown")
        echo "$gap" >>"$work/window.gap"
        echo "$first" >>"$work/window.first" ;;
    esac
}

# Takes the case's title, its size in bytes, the bench mode and text and the split options;
# runs the rounds, checks the pieces after the first and adds the case's rows to the tables.
benchcase() {
    local title=$1 size=$2 mode=$3 text=$4 r i tool
    shift 4
    source=$work/source
    randomfile "$source" "$size"
    rm -f "$work"/*.time "$work"/*.output "$work"/*.gap "$work"/*.first "$work"/*.kib "$work"/*.cryptokib \
        "$work/rereads"
    local tools=(engine bare split cp copy diskengine diskbare disksplit diskcp diskcopy)
    ((window)) && { tools+=(window); windowprogram_start "$work/window"; }
    for ((r = 0; r < rounds; r++)); do
        # Each round starts with another tool, so that none always runs right after another.
        for ((i = 0; i < ${#tools[@]}; i++)); do
            tool=${tools[(i + r) % ${#tools[@]}]}
            runtool "$tool" "$mode" "$text" "$@"
            if ((r == 0)) && [[ $tool == diskengine || $tool == window ]]; then
                local ours=$work/$tool
                [[ $tool == window ]] && ours=$work/window
                if [[ $mode == size ]]; then
                    samepiecesassplit "$ours" part "$work/split"
                else
                    numberpieceshold "$ours" part "$text" "$source"
                fi
                [[ $tool == diskengine ]] && shellscriptjoins "$ours" source "$source"
            fi
        done
    done
    rm -rf "$work/engine" "$work/bare" "$work/diskengine" "$work/diskbare" "$work/cp" \
        "$work/copy" "$work/diskcp" "$work/diskcopy" "$work/disksplit"
    echo "| $title | $(medianms engine) ms | $(medianms split) ms | $(medianms cp) ms" \
        "| $(medianms copy) ms | $(medianratio engine split) | $(medianratio engine cp)" \
        "| $(medianratio engine copy) | $(medianratio engine bare) |" >>"$cachetable"
    echo "| $title | $(medianms diskengine) ms | $(medianms disksplit) ms | $(medianms diskcp) ms" \
        "| $(medianms diskcopy) ms | $(medianratio diskengine disksplit) | $(medianratio diskengine diskcp)" \
        "| $(medianratio diskengine diskcopy)" \
        "| $(medianratio diskengine diskbare) | $(medianmsfrom "$work/engine.gap") ms" \
        "| $(median <"$work/engine.kib") KiB | $(median <"$work/bare.kib") KiB" \
        "| $(median <"$work/engine.cryptokib") KiB | $(median <"$work/bare.cryptokib") KiB |" \
        >>"$disktable"
    if ((window)); then
        echo "| $title | $(medianms window) ms | $(medianratio window diskengine)" \
            "| $(mediandifference window diskengine) ms | $(medianmsfrom "$work/window.gap") ms" \
            "| $(medianmsfrom "$work/window.first") ms" \
            "| $(windowprogram_peakkib) KiB |" >>"$windowtable"
        windowprogram_stop
        find "$work/window" -mindepth 1 -delete
    fi
    [[ -e $work/rereads ]] && echo "$title: source read again $(wc -l <"$work/rereads") times" >&2
    rm -rf "$work/split"
    rm -f "$source"
}

benchcase '1: 256 MiB, size "1400" (188 pieces) vs `split -b 1433600 -d`' $((256 << 20)) size 1400 -b 1433600 -d
benchcase '2: 1 GiB, number "200" vs `split -n 200 -d`' $((1 << 30)) number 200 -n 200 -d
benchcase '3: 20 KB, number "200" vs `split -n 200 -d`' 20480 number 200 -n 200 -d
benchcase '4: 2 GiB, number "2" vs `split -n 2`' $((2 << 30)) number 2 -n 2
if ((big)); then
    benchcase '5: 4 GiB + 3 bytes, number "2" vs `split -n 2`' $(((4 << 30) + 3)) number 2 -n 2
fi

echo "Page cache (no flush; the engine with its flush calls made no-ops):"
echo
echo "| Case | engine | split | cp | one copy_file_range | engine / split | engine / cp | engine / copy_file_range | with hashes / without |"
echo "|---|---|---|---|---|---|---|---|---|"
cat "$cachetable"
echo
echo "To disk (split and cp followed by sync inside the timer; the engine flushes itself):"
echo
echo "| Case | engine | split + sync | cp + sync | one copy_file_range + sync | engine / (split + sync) | engine / (cp + sync) | engine / (copy_file_range + sync) | with hashes / without | longest pump gap | peak RSS above idle | without hashes | above idle with libcrypto | without hashes |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
cat "$disktable"
if ((window)); then
    echo
    echo "The real window under Xvfb and openbox, from the Yes key to the \"File Splitted\" box:"
    echo
    echo "| Case | window | window / engine | window - engine | longest pump gap | Yes to first pump | peak RSS |"
    echo "|---|---|---|---|---|---|---|"
    cat "$windowtable"
fi
echo
echo "Medians of $rounds rounds; idle bench program: $idlekib KiB peak RSS, with libcrypto loaded: $idlecryptokib KiB."
