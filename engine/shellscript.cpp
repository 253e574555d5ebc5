/*
 * Builds the text of a POSIX shell script that checks split pieces and joins them; it only makes a
 * string and touches no file itself. Two fixed literals enclose a generated middle, which sets
 * target, total and count and defines the shell function pieces. The fixed part visits the pieces
 * through that function alone, handing it the name of a callback such as check_length or
 * copy_piece. The shell runs the text from top to bottom, so the middle must come before the
 * checks that use it. Target and piece names enter the middle as single-quoted words, so no
 * character in them acts as shell syntax.
 */
#include "engine/shellscript.h"

#include <numeric>

namespace {

// The part of the script before the list of pieces, after its first two lines.
constexpr std::string_view script_opening =
    R"sh(# Joins the pieces listed in pieces() below, in that order, into the file named by target,
# after checking each piece's length and SHA-256. The pieces are read from this script's own
# folder; the joined file is written there, or into the folder given as the one argument
# (sh this-script FOLDER). Changes nothing when a check fails. Written by Vodadu; run it with
# sh or as a program.

)sh";

// The checks and the join, which work on the list of pieces.
constexpr std::string_view script_checks_and_join = R"sh(
# The messages go to the caller's standard error through descriptor 3, and so do those of
# the tools, each given it in a subshell of its own: the shell's own notice of a tool ended
# by a signal ("Terminated") goes nowhere.
exec 3>&2 2>/dev/null

# Set here, so that no variable of the caller's environment takes their place.
joined=
holding=
placed=
kept=
interrupted=

# Takes a whole line; says it, removes the temporary file and ends with status 1.
fail() {
    trap - EXIT HUP INT TERM
    [ -z "$joined" ] || rm -f -- "$into/$joined"
    [ -z "$holding" ] || rm -f -- "$into/$target"
    printf '%s\n' "$1" >&3
    exit 1
}

stop() {
    fail "$1: nothing was joined."
}

# Every shell ends with status 1 here: an EXIT trap left in place would give its own.
on_signal() {
    [ -z "$placed" ] || fail "Interrupted after joining '$shown'."
    stop "Interrupted"
}
trap on_signal HUP INT TERM

# Takes the output of wc -c; sets number to the count alone, without the blanks some wc put
# around it and without leading zeros. Lengths are compared as such strings, since the
# arithmetic of some shells is 32 bits wide.
plain_number() {
    number=${1#"${1%%[0-9]*}"}
    number=${number%"${number##*[0-9]}"}
    case $number in
    '' | *[!0-9]*) return 1 ;;
    esac
    number=${number#"${number%%[1-9]*}"}
    number=${number:-0}
}

length_of() {
    counted=$(wc -c < "$1" 2>&3) && plain_number "$counted"
}

check_length() {
    [ -f "./$1" ] || stop "Piece '$1' is missing"
    length_of "./$1" || stop "Piece '$1' cannot be read"
    [ "$number" = "$2" ] || stop "Piece '$1' holds $number bytes instead of $2"
}

sha256_of() {
    case $hasher in
    sha256sum) sha256sum ;;
    shasum) shasum -a 256 ;;
    openssl) openssl dgst -sha256 ;;
    esac < "./$1" 2>&3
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
    (exec cat < "./$1" 2>&3) || stop "Piece '$1' cannot be joined into '$joined'"
}

# A piece that cannot be deleted (a read-only medium) is no failure of the join.
remove_piece() {
    rm -f -- "./$1" 2>/dev/null || kept=yes
}

report_kept() {
    [ -z "$kept" ] || printf '%s\n' "Not every piece could be deleted: this folder cannot be written." >&3
}

# The folder to join into, named before the cd below as the caller sees it.
case $# in
0)
    into=.
    shown=$target
    ;;
1)
    if [ -z "$1" ] || ! [ -d "$1" ]; then
        stop "'$1' is not a folder"
    fi
    case $1 in
    /*) into=$1 ;;
    *)
        # The dot keeps a newline at the end of the folder's name from being cut off.
        into=$(pwd && echo .) || stop "The current folder cannot be named"
        into=${into%??}/$1
        ;;
    esac
    shown=$1/$target
    ;;
*) stop "Give no argument, or the one folder to join into" ;;
esac

# A CDPATH of the caller must not take the cd below to another folder.
unset CDPATH
case $0 in
*/*) here=${0%/*} ;;
*) here=. ;;
esac
cd -- "${here:-/}" || stop "The folder of '$0' cannot be entered"

# Takes a piece's name; sets spared when it is the name of the file looked at below.
spare_piece() {
    [ "$1" != "$looked_at" ] || spared=yes
}

# A temporary file of a join that has ended (its process is gone) is removed; one of a join
# still running is left to it. The target and the pieces may bear such a name themselves:
# those are never taken for one.
for stale in "$into"/.vodadu-join.*; do
    pid=${stale##*/.vodadu-join.}
    case $pid in
    '' | 0* | *[!0-9]*) continue ;;
    esac
    looked_at=${stale##*/}
    spared=
    [ "$looked_at" != "$target" ] || spared=yes
    pieces spare_piece
    if [ -n "$spared" ] || ! [ -f "$stale" ] || [ -h "$stale" ]; then
        continue
    fi
    if [ "$pid" != "$$" ] && { kill -0 "$pid" 2>/dev/null || ps -p "$pid" >/dev/null 2>&1; }; then
        continue
    fi
    rm -f -- "$stale"
done

if [ -e "$into/$target" ] || [ -h "$into/$target" ]; then
    stop "'$target' exists already"
fi

# The pieces go into a new file of this script's own, which becomes the target only once
# it is whole, so that an interrupted join leaves no partial target behind. It is made
# first, so that a folder that cannot be written is found before the pieces are read.
name=.vodadu-join.$$
set -C
if ! { true > "$into/$name"; } 2>/dev/null; then
    [ $# -eq 1 ] || fail "This folder is read-only: nothing was joined. Name another folder to join into: sh '$0' FOLDER"
    stop "'$name' cannot be created in '$1'"
fi
set +C
joined=$name
trap '[ -z "$joined" ] || rm -f -- "$into/$joined"' EXIT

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
    printf '%s\n' "Neither sha256sum, shasum nor openssl was found: the pieces' lengths are checked, their SHA-256 is not." >&3
fi

pieces copy_piece > "$into/$joined" || stop "'$joined' cannot be written"
length_of "$into/$joined" || stop "'$joined' cannot be read"
[ "$number" = "$total" ] || stop "'$joined' holds $number bytes instead of $total"
if [ -e "$into/$target" ] || [ -h "$into/$target" ]; then
    stop "'$target' exists already"
fi
# While the joined file is put in place, a signal is only noted: it is answered once the
# target is known to be in place or not, so that the answer says which.
trap 'interrupted=yes' HUP INT TERM
# A hard link takes only a free name: it never replaces a file that appeared since the check
# above. Where the file system has no hard links (FAT, exFAT), an empty file made under the
# target's name, exclusively, holds the name, and mv replaces only that.
if ! ln -- "$into/$joined" "$into/$target" 2>/dev/null; then
    # An ln ended by the signal (a terminal's Ctrl+C reaches it too) is no cue to try mv.
    [ -z "$interrupted" ] || stop "Interrupted"
    set -C
    { true > "$into/$target"; } 2>/dev/null || stop "'$target' exists already"
    set +C
    holding=yes
    (exec mv -f -- "$into/$joined" "$into/$target" 2>&3) || stop "'$joined' cannot be renamed to '$target'"
    holding=
fi
# Both put the file inside a folder that appeared under the target's name meanwhile.
if [ -e "$into/$target/$joined" ]; then
    rm -f -- "$into/$target/$joined"
    stop "A folder '$target' appeared while joining"
fi
placed=yes
trap on_signal HUP INT TERM
[ -z "$interrupted" ] || on_signal
rm -f -- "$into/$joined"
joined=
trap - EXIT
printf '%s\n' "Joined $count pieces into '$shown'."
)sh";

// Takes the join; gives the shell function that calls its argument once for every piece
// with the piece's name, length and SHA-256.
std::string pieces_function_of(const shell_join& join) {
    // In the generated text "$1" is the callback's name, so "pieces check_length" runs
    // check_length with each piece in turn. The callback then finds the name in its own $1, the
    // length in $2 and the SHA-256 in $3. The list must hold at least one piece, since a shell
    // function with an empty body is a syntax error.
    std::string text = "pieces() {\n";
    // The order of the vector is the order of the bytes in the joined file, because copy_piece
    // writes each piece to one shared output. A piece "a.0" of 5 bytes gives the line "$1" 'a.0' 5
    // followed by its digest. Length and digest stand unquoted, which holds while they are plain
    // digits and hex.
    for (const shell_piece& piece : join.pieces)
        text += "    \"$1\" " + single_quoted_word(piece.name) + " " +
                std::to_string(piece.length) + " " + piece.sha256 + "\n";
    return text + "}\n";
}

} // namespace

// With delete_after_join this name is also written into the script as the file to remove, so the
// script must be saved under exactly this name to delete itself.
std::string shell_script_name(std::string_view target) {
    return std::string(target) + ".sh";
}

// Works byte by byte and changes only the quote itself, so UTF-8 sequences, blanks, "$" and line
// ends pass through as they are. An empty text gives '', which the shell still counts as one word.
std::string single_quoted_word(std::string_view text) {
    std::string word = "'";
    // A quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
    // added and the word opened again: it's becomes 'it'\''s'. Both arms are std::string because
    // the conditional needs one common type.
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string shell_join_script(const shell_join& join) {
    // The start value sets the type of the running sum: with a plain 0 it would be an int, and two
    // pieces of 1,500,000,000 bytes would already pass its limit of 2,147,483,647. The script
    // compares this total with the length of the temporary file before giving it the target's
    // name, which catches a copy cut short.
    const std::int64_t total = std::accumulate(
        join.pieces.begin(), join.pieces.end(), std::int64_t{0},
        [](std::int64_t sum, const shell_piece& piece) { return sum + piece.length; });
    // The mark must stay the whole second line: is_own_join_script looks for it directly after the
    // first line end, with a line end behind it. Anything put between the two would make a later
    // run refuse to replace the script as another program's file.
    std::string text = "#!/bin/sh\n" + std::string(join_script_mark) + "\n";
    text += script_opening;
    text += "target=" + single_quoted_word(join.target) + "\n";
    // Written in decimal without leading zeros or blanks, the form to which plain_number brings
    // the output of wc, since the script compares the two as strings: "   3000" from wc becomes
    // 3000 and equals total=3000.
    text += "total=" + std::to_string(total) + "\n";
    text += "count=" + std::to_string(join.pieces.size()) + "\n";
    text += pieces_function_of(join);
    // A failed check or copy ends the script inside this part with status 1, so lines appended
    // after it run only once the target is in place.
    text += script_checks_and_join;
    // The pieces go first, then the script, and report_kept comes last because either removal may
    // set kept. The names need no folder, as the script has already changed to its own. For the
    // target a.txt the second line is remove_piece 'a.txt.sh'; the shell holds the script open, so
    // it can still read the line after that.
    if (join.delete_after_join)
        text += "pieces remove_piece\nremove_piece " +
                single_quoted_word(shell_script_name(join.target)) + "\nreport_kept\n";
    return text;
}
