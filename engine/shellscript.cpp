#include "engine/shellscript.h"

#include <numeric>

namespace {

// The part of the script before the list of pieces, after its first two lines.
constexpr std::string_view script_opening = R"sh(# Joins the pieces listed in pieces() below, in that order, into the file named by target,
# in this script's own folder, after checking each piece's length and SHA-256. Changes
# nothing when a check fails. Written by Vodadu; run it with sh or as a program.

# A CDPATH of the caller must not take the cd below to another folder.
unset CDPATH
cd -- "$(dirname -- "$0")" || exit 1

)sh";

// The checks and the join, which work on the list of pieces.
constexpr std::string_view script_checks_and_join = R"sh(
stop() {
    printf '%s\n' "$1: nothing was joined." >&2
    exit 1
}

check_length() {
    [ -f "./$1" ] || stop "Piece '$1' is missing"
    length=$(wc -c < "./$1") || stop "Piece '$1' cannot be read"
    length=$((length))
    [ "$length" -eq "$2" ] || stop "Piece '$1' holds $length bytes instead of $2"
}

sha256_of() {
    case $hasher in
    sha256sum) sha256sum ;;
    shasum) shasum -a 256 ;;
    openssl) openssl dgst -sha256 ;;
    esac < "./$1"
}

check_sha256() {
    sum=$(sha256_of "$1") || stop "The SHA-256 of piece '$1' cannot be computed"
    # Each tool prints the digest in its own line format; only the digest is hex of this length.
    case $sum in
    *"$3"*) ;;
    *) stop "Piece '$1' is damaged: its SHA-256 is not the one it had when split" ;;
    esac
}

copy_piece() {
    cat < "./$1" || stop "Piece '$1' cannot be joined into '$joined'"
}

remove_piece() {
    rm -f -- "./$1"
}

if [ -e "./$target" ] || [ -h "./$target" ]; then
    stop "'$target' exists already"
fi
pieces check_length
hasher=
for tool in sha256sum shasum openssl; do
    if command -v "$tool" >/dev/null 2>&1; then
        hasher=$tool
        break
    fi
done
if [ -n "$hasher" ]; then
    pieces check_sha256
else
    printf '%s\n' "Neither sha256sum, shasum nor openssl was found: the pieces' lengths are checked, their SHA-256 is not." >&2
fi

# The pieces go into a new file of this script's own, which becomes the target only once
# it is whole, so that an interrupted join leaves no partial target behind.
joined=.vodadu-join.$$
set -C
{ true > "./$joined"; } 2>/dev/null || stop "'$joined' cannot be created in this folder"
set +C
trap 'rm -f -- "./$joined"' EXIT
trap 'exit 1' HUP INT TERM
pieces copy_piece > "./$joined" || stop "'$joined' cannot be written"
length=$(wc -c < "./$joined") || stop "'$joined' cannot be read"
length=$((length))
[ "$length" -eq "$total" ] || stop "'$joined' holds $length bytes instead of $total"
if [ -e "./$target" ] || [ -h "./$target" ]; then
    stop "'$target' exists already"
fi
mv -- "./$joined" "./$target" || stop "'$joined' cannot be renamed to '$target'"
trap - EXIT
printf '%s\n' "Joined $count pieces into '$target'."
)sh";

// Takes the join; gives the shell function that calls its argument once for every piece
// with the piece's name, length and SHA-256.
std::string pieces_function_of(const ShellJoin& join) {
    std::string text = "pieces() {\n";
    for (const ShellPiece& piece : join.pieces)
        text += "    \"$1\" " + single_quoted_word(piece.name) + " " +
                std::to_string(piece.length) + " " + piece.sha256 + "\n";
    return text + "}\n";
}

} // namespace

std::string shell_script_name(std::string_view target) {
    return std::string(target) + ".sh";
}

std::string single_quoted_word(std::string_view text) {
    std::string word = "'";
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string shell_join_script(const ShellJoin& join) {
    const std::int64_t total = std::accumulate(
        join.pieces.begin(), join.pieces.end(), std::int64_t{0},
        [](std::int64_t sum, const ShellPiece& piece) { return sum + piece.length; });
    std::string text = "#!/bin/sh\n" + std::string(join_script_mark) + "\n";
    text += script_opening;
    text += "target=" + single_quoted_word(join.target) + "\n";
    text += "total=" + std::to_string(total) + "\n";
    text += "count=" + std::to_string(join.pieces.size()) + "\n";
    text += pieces_function_of(join);
    text += script_checks_and_join;
    if (join.delete_after_join)
        text += "pieces remove_piece\nrm -f -- " +
                single_quoted_word("./" + shell_script_name(join.target)) + "\n";
    return text;
}
