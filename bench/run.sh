#!/usr/bin/env bash
# Benchmarks the engine (bench/vodadu_bench, no window; with the pieces' SHA-256 and S.sh as
# every run writes them, and without, as "bare") and the real window against GNU split, cp
# and one whole-file copy_file_range on freshly written random files, alternating the tools
# over several rounds, and prints tables of medians with the rounds' spread. Every tool's
# outputs go, and the system is synced, right after its own run; to the disk every tool ends
# with a syncfs of its folder's file system. Then 256 MiB in 1400 KB pieces from the local
# disk onto an ext4 and an exFAT (FUSE) image, each tool followed by a whole-system sync, and
# 256 MiB in 1400 KB pieces and 2 GiB in 2 with the source and the outputs on a tmpfs.
# Checks the pieces and S.sh of every case once before its rounds.
#   bench/run.sh [--big] [--cross] [--rounds N] [--no-window]
# --big adds a file above 4 GiB in 2 pieces (about 17 GiB of free disk and memory wanted);
# --cross runs the two images alone. Needs root for the images' loop devices, and the test
# packages (scripts/install-deps.sh test), which it does not install itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/checks.sh"
. "$root/bench/window.sh"
export LC_ALL=C

rounds=5
big=0
cross=0
window=1
while [[ $# -gt 0 ]]; do
    case $1 in
    --big) big=1 ;;
    --cross) cross=1 ;;
    --rounds) rounds=$2; shift ;;
    --no-window) window=0 ;;
    *) echo "usage: $0 [--big] [--cross] [--rounds N] [--no-window]" >&2; exit 2 ;;
    esac
    shift
done

# The tools that the cases call, all of them in the test packages.
needed=(split fincore losetup mkfs.ext4 mkfs.exfat mount.exfat-fuse)
((window)) && needed+=(Xvfb openbox xdotool)
missing=()
for tool in "${needed[@]}"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "$0: missing ${missing[*]}: install the test packages first (scripts/install-deps.sh test)" >&2
    exit 2
fi

(
    cd "$root"
    cmake -S . -B build -G Ninja >/dev/null
    cmake --build build --target vodadu vodadu_bench vodadu_bench_idle vodadu_bench_idle_crypto \
        vodadu_bench_noflush vodadu_bench_pumplog vodadu_bench_windowwatch >/dev/null
)
bench=$root/build/bench/vodadu_bench
idle=$root/build/bench/vodadu_bench_idle
idlecrypto=$root/build/bench/vodadu_bench_idle_crypto
wholecopy=$root/build/bench/vodadu_bench_copy
noflush=$root/build/bench/vodadu_bench_noflush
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

# Takes a flush (none, fs: a syncfs of the current folder's file system, all: a whole-system
# sync); makes it.
flush() {
    case $1 in
    fs) sync -f . ;;
    all) sync ;;
    esac
}

# Takes a folder, a tool name, a flush and a command; empties the folder, flushes what is
# waiting for the disk (untimed) and checks that the source is resident, then runs the
# command in the folder followed by the flush and appends its wall time (microseconds) to
# <tool>.time. Its output goes to <tool>.output. Then the folder goes and the system is
# synced (untimed), so that no tool's outputs weigh on the next one.
timed() {
    local folder=$1 tool=$2 flushing=$3 start end
    shift 3
    rm -rf "$folder"
    mkdir "$folder"
    sync
    resident "$source"
    start=$(now)
    (cd "$folder" && "$@" && flush "$flushing") >"$work/$tool.output"
    end=$(now)
    echo $((end - start)) >>"$work/$tool.time"
    rm -rf "$folder"
    sync
}

# Takes a tool name; gives its median time in milliseconds.
medianms() {
    median <"$work/$1.time" | awk '{ printf "%.0f", $1 / 1000 }'
}

# Takes numbers on standard input; prints "(min–max)" of them, each as printf's format $1.
spread() {
    sort -g | awk -v f="$1" 'NR == 1 { lo = $1 } { hi = $1 } END { printf "(" f "–" f ")", lo, hi }'
}

# Takes a tool name; gives its median time and the spread of the rounds in milliseconds.
timems() {
    echo "$(medianms "$1") ms $(awk '{ print $1 / 1000 }' "$work/$1.time" | spread %.0f)"
}

# Takes two tool names; gives the median over rounds of the first's time over the second's.
medianratio() {
    paste "$work/$1.time" "$work/$2.time" | awk '{ print $1 / $2 }' | median |
        awk '{ printf "%.2f", $1 }'
}

# Takes two tool names; gives medianratio and the spread of the per-round ratios.
ratio() {
    echo "$(medianratio "$1" "$2") $(paste "$work/$1.time" "$work/$2.time" |
        awk '{ print $1 / $2 }' | spread %.2f)"
}

# Takes two tool names; gives the median over rounds of the first's time minus the second's,
# in milliseconds.
mediandifference() {
    paste "$work/$1.time" "$work/$2.time" | awk '{ print $1 - $2 }' | median |
        awk '{ printf "%.0f", $1 / 1000 }'
}

# Takes a file of microseconds; gives their median in milliseconds with one decimal and
# their spread.
medianmsfrom() {
    echo "$(median <"$1" | awk '{ printf "%.1f", $1 / 1000 }') ms" \
        "$(awk '{ print $1 / 1000 }' "$1" | spread %.1f)"
}

# Takes a file of KiB; gives their median and their spread.
kibfrom() {
    echo "$(median <"$1") KiB $(spread %d <"$1")"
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

# Takes the engine's output; adds its longest pump gap to <tool>.gap and, with a tool name
# for the memory, its peak resident memory above the idle programs to <name>.kib and
# <name>.cryptokib.
engine_figures() {
    local gap kib
    read -r _ gap kib <"$work/$1.output"
    echo "${gap#gap_us=}" >>"$work/$1.gap"
    [[ -n ${2:-} ]] || return 0
    echo $((${kib#peak_kib=} - idlekib)) >>"$work/$2.kib"
    echo $((${kib#peak_kib=} - idlecryptokib)) >>"$work/$2.cryptokib"
}

# Takes the window's folder, the tool name, a flush, the bench mode and text; runs one split
# in the window (started there) and appends to <tool>.time the time from Yes to the box plus
# that of the flush made right after, its longest pump gap and its first pump. Then the
# folder is emptied and the system synced (untimed).
timedwindow() {
    local folder=$1 tool=$2 flushing=$3 mode=$4 text=$5 start shown gap first flushed
    sync
    resident "$source"
    windowprogram_split "$mode" "$text" "$source" part >"$work/$tool.output"
    flushed=$(now)
    (cd "$folder" && flush "$flushing")
    flushed=$(($(now) - flushed))
    read -r start shown <"$work/$tool.output"
    start=${start#start_us=} shown=${shown#shown_us=}
    echo $((shown - start + flushed)) >>"$work/$tool.time"
    read -r gap first < <(windowprogram_gaps "$start" "$shown")
    echo "$gap" >>"$work/$tool.gap"
    echo "$first" >>"$work/$tool.first"
    find "$folder" -mindepth 1 -delete
    sync
}

# Takes the tool, the bench mode and text and split's options; runs that tool once. In the
# page-cache column nothing is flushed (the engine's flush calls are no-ops); to the disk
# every tool ends with a syncfs of the folder's file system, which the engine and the window
# make themselves.
runtool() {
    local tool=$1 mode=$2 text=$3
    shift 3
    case $tool in
    engine) timed "$work/engine" engine none "$noflush" "$mode" "$text" "$source" part ;;
    bare) timed "$work/bare" bare none "$noflush" "$mode" "$text" "$source" part --no-hashes ;;
    split) timed "$work/split" split none split "$@" "$source" ;;
    cp) timed "$work/cp" cp none cp "$source" copy ;;
    copy) timed "$work/copy" copy none "$wholecopy" "$source" copy ;;
    diskengine) timed "$work/diskengine" diskengine none "$bench" "$mode" "$text" "$source" part
        engine_figures diskengine engine ;;
    diskbare) timed "$work/diskbare" diskbare none "$bench" "$mode" "$text" "$source" part \
        --no-hashes
        engine_figures diskbare bare ;;
    disksplit) timed "$work/disksplit" disksplit fs split "$@" "$source" ;;
    diskcp) timed "$work/diskcp" diskcp fs cp "$source" copy ;;
    diskcopy) timed "$work/diskcopy" diskcopy fs "$wholecopy" "$source" copy ;;
    window) timedwindow "$work/window" window none "$mode" "$text" ;;
    esac
}

# Takes a folder of the engine's or the window's pieces, the folder of split's, the bench
# mode and text; checks the pieces.
checkpieces() {
    if [[ $3 == size ]]; then
        samepiecesassplit "$1" part "$2"
    else
        numberpieceshold "$1" part "$4" "$source"
    fi
}

# Takes the bench mode and text, a folder to make for the check, the window's folder and the
# split options; cuts the source once with split, the engine and the window (untimed) onto
# that file system, checks their pieces and the engine's join script, and removes them all.
checkcase() {
    local mode=$1 text=$2 check=$3 windowfolder=$4
    shift 4
    rm -rf "$check"
    mkdir -p "$check/split" "$check/engine"
    (cd "$check/split" && split "$@" "$source")
    (cd "$check/engine" && "$bench" "$mode" "$text" "$source" part >/dev/null)
    checkpieces "$check/engine" "$check/split" "$mode" "$text"
    shellscriptjoins "$check/engine" source "$source"
    if ((window)); then
        windowprogram_split "$mode" "$text" "$source" part >/dev/null
        checkpieces "$windowfolder" "$check/split" "$mode" "$text"
        find "$windowfolder" -mindepth 1 -delete
    fi
    rm -rf "$check"
    sync
}

# Takes the tool list; runs the rounds, each starting with another tool, so that none
# always runs right after another.
rounds_of() {
    local r i tool
    for ((r = 0; r < rounds; r++)); do
        for ((i = 0; i < ${#tools[@]}; i++)); do
            tool=${tools[(i + r) % ${#tools[@]}]}
            "$runner" "$tool" "$@"
        done
    done
}

# Forgets the figures of the case before.
clearfigures() {
    rm -f "$work"/*.time "$work"/*.output "$work"/*.gap "$work"/*.first "$work"/*.kib \
        "$work"/*.cryptokib "$work/rereads"
}

# Takes the case's title; says how often its source had to be read again.
rereads() {
    [[ -e $work/rereads ]] && echo "$1: source read again $(wc -l <"$work/rereads") times" >&2
    return 0
}

# Takes the case's title, its size in bytes, the bench mode and text and the split options;
# checks the pieces, runs the rounds and adds the case's rows to the tables.
benchcase() {
    local title=$1 size=$2 mode=$3 text=$4
    shift 4
    source=$work/source
    randomfile "$source" "$size"
    clearfigures
    tools=(engine bare split cp copy diskengine diskbare disksplit diskcp diskcopy)
    ((window)) && { tools+=(window); windowprogram_start "$work/window"; }
    checkcase "$mode" "$text" "$work/check" "$work/window" "$@"
    runner=runtool
    rounds_of "$mode" "$text" "$@"
    echo "| $title | $(timems engine) | $(timems split) | $(timems cp)" \
        "| $(timems copy) | $(ratio engine split) | $(ratio engine cp)" \
        "| $(ratio engine copy) | $(ratio engine bare) |" >>"$cachetable"
    echo "| $title | $(timems diskengine) | $(timems disksplit) | $(timems diskcp)" \
        "| $(timems diskcopy) | $(ratio diskengine disksplit) | $(ratio diskengine diskcp)" \
        "| $(ratio diskengine diskcopy)" \
        "| $(ratio diskengine diskbare) | $(medianmsfrom "$work/diskengine.gap")" \
        "| $(kibfrom "$work/engine.kib") | $(kibfrom "$work/bare.kib")" \
        "| $(kibfrom "$work/engine.cryptokib") | $(kibfrom "$work/bare.cryptokib") |" \
        >>"$disktable"
    if ((window)); then
        echo "| $title | $(timems window) | $(ratio window diskengine)" \
            "| $(mediandifference window diskengine) ms | $(medianmsfrom "$work/window.gap")" \
            "| $(medianmsfrom "$work/window.first")" \
            "| $(windowprogram_peakkib) KiB |" >>"$windowtable"
        windowprogram_stop
    fi
    rereads "$title"
    rm -f "$source"
}

# Takes a file-system type (ext4 or exfat); makes an image of it in $work on a loop device and
# mounts it, in the kernel or through FUSE, on $work/mnt.TYPE.
mountimage() {
    local image=$work/$1.img mnt=$work/mnt.$1 device
    truncate -s 2G "$image"
    mkdir -p "$mnt"
    device=$(losetup -f --show "$image")
    loops+=("$device")
    case $1 in
    ext4) mkfs.ext4 -q -F "$device"
        mount "$device" "$mnt" ;;
    exfat) mkfs.exfat "$device" >/dev/null
        mount.exfat-fuse "$device" "$mnt" >/dev/null ;;
    esac
    mounted+=("$mnt")
}

unmountimages() {
    local mnt device
    for mnt in "${mounted[@]}"; do
        umount "$mnt" 2>/dev/null || true
    done
    for device in "${loops[@]}"; do
        losetup -d "$device" 2>/dev/null || true
    done
    mounted=() loops=()
}

# Takes the tool, the target folder, the bench mode and text and split's options; runs that
# tool once from the local disk into the target, each followed by a whole-system sync: the
# bytes that a FUSE file system takes are in its image on the local disk, which a syncfs of
# the target does not reach.
runcross() {
    local tool=$1 target=$2 mode=$3 text=$4
    shift 4
    case $tool in
    engine) timed "$target/engine" crossengine all "$bench" "$mode" "$text" "$source" part
        engine_figures crossengine ;;
    split) timed "$target/split" crosssplit all split "$@" "$source" ;;
    cp) timed "$target/cp" crosscp all cp "$source" copy ;;
    window) timedwindow "$target/window" crosswindow all "$mode" "$text" ;;
    esac
}

# Takes the file system's type, the case's size, the bench mode and text and split's
# options; runs the rounds onto an image of that file system and adds its row.
crosscase() {
    local fs=$1 size=$2 mode=$3 text=$4 target=$work/mnt.$1
    shift 4
    mountimage "$fs"
    source=$work/source
    randomfile "$source" "$size"
    clearfigures
    tools=(engine split cp)
    if ((window)); then
        tools+=(window)
        mkdir "$target/window"
        windowprogram_start "$target/window"
    fi
    checkcase "$mode" "$text" "$target/check" "$target/window" "$@"
    runner=runcross
    rounds_of "$target" "$mode" "$text" "$@"
    local row
    row="| $fs | $(timems crossengine) | $(timems crosssplit) | $(timems crosscp)"
    row+=" | $(ratio crossengine crosssplit) | $(medianmsfrom "$work/crossengine.gap")"
    if ((window)); then
        row+=" | $(timems crosswindow) | $(ratio crosswindow crosssplit)"
        row+=" | $(medianmsfrom "$work/crosswindow.gap")"
        windowprogram_stop
    fi
    echo "$row |" >>"$crosstable"
    rereads "256 MiB onto $fs"
    rm -f "$source"
    unmountimages
}

# Takes the tool, the tmpfs folder, the bench mode and text and split's options; runs that
# tool once there, with the source on the same tmpfs. Nothing there waits for a disk, so the
# engine runs as it is and no tool flushes.
runmemory() {
    local tool=$1 target=$2 mode=$3 text=$4
    shift 4
    case $tool in
    engine) timed "$target/engine" memoryengine none "$bench" "$mode" "$text" "$source" part
        engine_figures memoryengine ;;
    bare) timed "$target/bare" memorybare none "$bench" "$mode" "$text" "$source" part \
        --no-hashes ;;
    split) timed "$target/split" memorysplit none split "$@" "$source" ;;
    cp) timed "$target/cp" memorycp none cp "$source" copy ;;
    esac
}

# Takes the case's title, its size, the bench mode and text and split's options; runs the
# rounds with the source and every tool's outputs on a tmpfs of their own and adds its row.
memorycase() {
    local title=$1 size=$2 mode=$3 text=$4 target=$work/mnt.tmpfs
    shift 4
    mkdir -p "$target"
    # The source, and the check's pieces of split and of the engine with the file that the
    # engine's join script joins from them.
    mount -t tmpfs -o size=$((4 * size + (64 << 20))) tmpfs "$target"
    mounted+=("$target")
    source=$target/source
    randomfile "$source" "$size"
    clearfigures
    tools=(engine bare split cp)
    local saved=$window
    window=0
    checkcase "$mode" "$text" "$target/check" "" "$@"
    window=$saved
    runner=runmemory
    rounds_of "$target" "$mode" "$text" "$@"
    echo "| $title | $(timems memoryengine) | $(timems memorysplit) | $(timems memorycp)" \
        "| $(ratio memoryengine memorysplit) | $(ratio memoryengine memorycp)" \
        "| $(ratio memoryengine memorybare) | $(medianmsfrom "$work/memoryengine.gap") |" \
        >>"$memorytable"
    rereads "$title"
    rm -f "$source"
    unmountimages
}

crosstable=$work/table.cross memorytable=$work/table.memory
mounted=() loops=()
trap 'windowprogram_stop; windowsession_stop; unmountimages; rm -rf "$work"' EXIT

if ((!cross)); then
    benchcase '1: 256 MiB, size "1400" (188 pieces) vs `split -b 1433600 -d`' $((256 << 20)) size 1400 -b 1433600 -d
    benchcase '2: 1 GiB, number "200" vs `split -n 200 -d`' $((1 << 30)) number 200 -n 200 -d
    benchcase '3: 20 KB, number "200" vs `split -n 200 -d`' 20480 number 200 -n 200 -d
    benchcase '4: 2 GiB, number "2" vs `split -n 2`' $((2 << 30)) number 2 -n 2
    if ((big)); then
        benchcase '5: 4 GiB + 3 bytes, number "2" vs `split -n 2`' $(((4 << 30) + 3)) number 2 -n 2
    fi
    memorycase '256 MiB, size "1400" (188 pieces) vs `split -b 1433600 -d`' $((256 << 20)) size 1400 -b 1433600 -d
    memorycase '2 GiB, number "2" vs `split -n 2`' $((2 << 30)) number 2 -n 2
fi
for fs in ext4 exfat; do
    crosscase "$fs" $((256 << 20)) size 1400 -b 1433600 -d
done

if ((!cross)); then
    echo "Page cache (nothing flushed; the engine with its flush calls made no-ops):"
    echo
    echo "| Case | engine | split | cp | one copy_file_range | engine / split | engine / cp | engine / copy_file_range | with hashes / without |"
    echo "|---|---|---|---|---|---|---|---|---|"
    cat "$cachetable"
    echo
    echo "To disk (every tool ends with a syncfs of the folder's file system: split, cp and the copy followed by \`sync -f .\` inside the timer; the engine makes it itself):"
    echo
    echo "| Case | engine | split + syncfs | cp + syncfs | one copy_file_range + syncfs | engine / (split + syncfs) | engine / (cp + syncfs) | engine / (copy_file_range + syncfs) | with hashes / without | longest pump gap | peak RSS above idle | without hashes | above idle with libcrypto | without hashes |"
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
    echo "On a tmpfs, the source and the outputs (nothing flushed; the engine as it is):"
    echo
    echo "| Case | engine | split | cp | engine / split | engine / cp | with hashes / without | longest pump gap |"
    echo "|---|---|---|---|---|---|---|---|"
    cat "$memorytable"
    echo
fi
echo "256 MiB in 1400 KB pieces from the local disk onto a file-system image (every tool followed by a whole-system \`sync\` inside the timer; the window's sync right after its box):"
echo
if ((window)); then
    echo "| File system | engine + sync | split + sync | cp + sync | engine / (split + sync) | engine's longest pump gap | window + sync | window / (split + sync) | window's longest pump gap |"
    echo "|---|---|---|---|---|---|---|---|---|"
else
    echo "| File system | engine + sync | split + sync | cp + sync | engine / (split + sync) | engine's longest pump gap |"
    echo "|---|---|---|---|---|---|"
fi
cat "$crosstable"
echo
echo "Medians of $rounds rounds (the rounds' least and most in brackets); idle bench program: $idlekib KiB peak RSS, with libcrypto loaded: $idlecryptokib KiB."
