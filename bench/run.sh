#!/usr/bin/env bash
# Benchmarks the engine (bench/vodadu_bench, no window), with and without the pieces' SHA-256
# and the join script S.sh, against GNU split and cp on freshly written random files,
# alternating the four over several rounds, and prints a table of medians. Checks the
# engine's pieces and its S.sh on the way.
#   bench/run.sh [--big] [--rounds N] [--disk]
# --big adds a file above 4 GiB in 2 pieces (about 17 GiB of free disk and memory wanted).
# --disk times each tool up to the end of a sync after it, so that the data is on the disk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/checks.sh"
export LC_ALL=C

rounds=5
big=0
disk=0
while [[ $# -gt 0 ]]; do
    case $1 in
    --big) big=1 ;;
    --disk) disk=1 ;;
    --rounds) rounds=$2; shift ;;
    *) echo "usage: $0 [--big] [--rounds N] [--disk]" >&2; exit 2 ;;
    esac
    shift
done

(
    cd "$root"
    scripts/install-deps.sh test
    cmake -S . -B build -G Ninja >/dev/null
    cmake --build build --target vodadu_bench vodadu_bench_idle >/dev/null
)
bench=$root/build/bench/vodadu_bench
idle=$root/build/bench/vodadu_bench_idle

# On the disk of the checkout, not on a memory file system, so the copies do real file work.
work=$(mktemp -d -p "$root/build" bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Takes numbers on standard input; prints their median.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Gives the wall clock in microseconds.
now() {
    local t=$EPOCHREALTIME
    echo "${t/./}"
}

# Takes a folder and a command; empties the folder, flushes what earlier tools left waiting
# for the disk (untimed, so that no tool pays for another's writes), runs the command in it
# and appends its wall time (microseconds) to the file <folder>.time. Its output goes to
# <folder>.output. With --disk the time runs on to the end of a sync after the command.
timed() {
    local folder=$1 start end
    shift
    rm -rf "$folder"
    mkdir "$folder"
    sync
    start=$(now)
    (cd "$folder" && "$@" && if ((disk)); then sync; fi) >"$folder.output"
    end=$(now)
    echo $((end - start)) >>"$folder.time"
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

idlekib=$(for ((i = 0; i < 5; i++)); do "$idle" | sed 's/peak_kib=//'; done | median)

echo "| Case | engine | split | cp | engine / split | engine / cp | peak RSS above idle | longest pump gap |"
echo "|---|---|---|---|---|---|---|---|"

# Takes the case's title, its size in bytes, the bench mode and text and the split options;
# runs the rounds, checks the engine's pieces after the first and prints the table row.
benchcase() {
    local title=$1 size=$2 mode=$3 text=$4 order r tool
    shift 4
    local source=$work/source
    randomfile "$source" "$size"
    rm -f "$work"/*.time "$work"/*.output "$work"/*.kib "$work"/*.gap
    for ((r = 0; r < rounds; r++)); do
        # Each round starts with another tool, so that none always runs right after another.
        order=(engine split bare cp engine split bare)
        for tool in "${order[@]:r % 4:4}"; do
            case $tool in
            engine | bare)
                local flags=()
                [[ $tool == bare ]] && flags=(--no-hashes)
                timed "$work/$tool" "$bench" "$mode" "$text" "$source" part "${flags[@]}"
                read -r _ gap kib <"$work/$tool.output"
                echo "${gap#gap_us=}" >>"$work/$tool.gap"
                echo $((${kib#peak_kib=} - idlekib)) >>"$work/$tool.kib" ;;
            split) timed "$work/split" split "$@" "$source" ;;
            cp) timed "$work/cp" cp "$source" copy
                rm -rf "$work/cp" ;;
            esac
        done
        if ((r == 0)); then
            if [[ $mode == size ]]; then
                samepiecesassplit "$work/engine" part "$work/split"
            else
                numberpieceshold "$work/engine" part "$text" "$source"
            fi
            shellscriptjoins "$work/engine" source "$source"
        fi
        rm -rf "$work/engine" "$work/bare" "$work/split"
    done
    for tool in engine bare; do
        local gap="-" with="with hashes"
        [[ $tool == bare ]] && with="without hashes"
        [[ $mode == size ]] && gap="$(median <"$work/$tool.gap" | awk '{ printf "%.1f", $1 / 1000 }') ms"
        echo "| $title, $with | $(medianms $tool) ms | $(medianms split) ms | $(medianms cp) ms" \
            "| $(medianratio $tool split) | $(medianratio $tool cp)" \
            "| $(median <"$work/$tool.kib") KiB | $gap |"
    done
    echo "| (engine with hashes / without, per round) | $(medianratio engine bare) | | | | | | |"
    rm -f "$source"
}

benchcase '1: 256 MiB, size "1400" (188 pieces) vs `split -b 1433600 -d`' $((256 << 20)) size 1400 -b 1433600 -d
benchcase '2: 1 GiB, number "200" vs `split -n 200 -d`' $((1 << 30)) number 200 -n 200 -d
if ((big)); then
    benchcase '3: 4 GiB + 3 bytes, number "2" vs `split -n 2`' $(((4 << 30) + 3)) number 2 -n 2
fi
echo
timing="Medians of $rounds rounds"
((disk)) && timing+=", each tool timed up to the end of a sync after it"
echo "$timing; idle bench program: $idlekib KiB peak RSS."
