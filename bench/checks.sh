# Checks shared by run.sh and smoke.sh; sourced, not run. Each prints what is wrong and
# returns non-zero when a check fails.

# Takes a path and a byte count; writes that many random bytes there.
randomfile() {
    head -c "$2" /dev/urandom >"$1"
}

# Takes the engine's folder, its pieces' base name and the folder where `split -d` wrote
# its x* pieces; checks that both cut the same pieces, byte for byte.
samepiecesassplit() {
    local ours=$1 base=$2 theirs=$3
    local -a split_pieces=("$theirs"/x*)
    local count=${#split_pieces[@]} i
    if [[ ! -e "$ours/$base.$count" && -e "$ours/$base.$((count - 1))" ]]; then
        for ((i = 0; i < count; i++)); do
            cmp -s "$ours/$base.$i" "${split_pieces[i]}" ||
                { echo "piece $base.$i differs from ${split_pieces[i]}" >&2; return 1; }
        done
        return 0
    fi
    echo "split wrote $count pieces; $ours holds a different number of $base.* pieces" >&2
    return 1
}

# Takes the engine's folder, its pieces' base name, the piece count and the source; checks
# that every piece i holds the bytes llrint(size / count * i) + 1 ... llrint(size / count *
# (i + 1)), the last one ending at the end of the source, and that joined they give it.
numberpieceshold() {
    local ours=$1 base=$2 count=$3 source=$4
    local size wanted i
    size=$(stat -c %s "$source")
    wanted=$(awk -v size="$size" -v n="$count" 'BEGIN {
        part = size / n; last = 0
        for (i = 0; i < n - 1; i++) {
            end = sprintf("%.0f", part * (i + 1)); printf "%.0f\n", end - last; last = end
        }
        printf "%.0f\n", size - last }')
    i=0
    while read -r length; do
        [[ $(stat -c %s "$ours/$base.$i") == "$length" ]] ||
            { echo "piece $base.$i is not $length bytes long" >&2; return 1; }
        i=$((i + 1))
    done <<<"$wanted"
    [[ ! -e "$ours/$base.$count" ]] || { echo "$ours holds more than $count pieces" >&2; return 1; }
    for ((i = 0; i < count; i++)); do cat "$ours/$base.$i"; done | cmp -s - "$source" ||
        { echo "the pieces $base.* joined differ from $source" >&2; return 1; }
}

# Takes the engine's folder, the join target and the source; checks that the join script
# written beside the pieces joins them into exactly the source, and removes the joined file.
shellscriptjoins() {
    local ours=$1 target=$2 source=$3
    sh "$ours/$target.sh" >/dev/null || { echo "$ours/$target.sh failed" >&2; return 1; }
    cmp -s "$ours/$target" "$source" ||
        { echo "$ours/$target.sh joined a file that differs from $source" >&2; return 1; }
    rm -f "$ours/$target"
}
