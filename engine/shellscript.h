// The join script for POSIX shells (S.sh beside S.bat): checks each piece's length and
// SHA-256, then joins the pieces in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One piece as the join script checks it.
struct shell_piece {
    std::string name;    // a base name and its index, such as "part.12"
    std::int64_t length; // bytes the piece must hold
    std::string sha256;  // 64 lower-case hex digits
};

// What one join script does: joins the pieces of the script's own folder into the target,
// and with delete_after_join removes the pieces and the script afterwards.
struct shell_join {
    std::string target;
    std::vector<shell_piece> pieces;
    bool delete_after_join = false;
};

// A line that every join script of this program holds as its second line, and no other file
// is likely to: it tells a script of ours, which a run may replace, from a user's own file.
constexpr std::string_view join_script_mark =
    "# Vodadu join script: checks each piece, then joins them.";

// Takes the join target; gives the script's file name, the target followed by ".sh".
std::string shell_script_name(std::string_view target);

// Takes a text; gives it as one word of the POSIX shell, between single quotes with each "'"
// written as '\'', so that the shell expands nothing in it.
std::string single_quoted_word(std::string_view text);

// Takes a join; gives the script's whole text (LF line ends, POSIX sh only). The script reads
// the pieces from its own folder and writes the joined file there, or into the folder given
// as its one argument. It stops with a message naming the cause and status 1, having changed
// nothing, when the target exists already there (also as a dangling link), when that folder
// cannot be written (without the argument: one line saying so and how to name another),
// when a piece is missing, holds another number of bytes (compared as decimal strings, so
// that no shell's 32-bit arithmetic wraps) or another SHA-256 (checked with sha256sum,
// shasum -a 256 or openssl dgst -sha256, whichever is found first; with none it says so and
// checks lengths only), when the joined file cannot be written whole, or on SIGINT, SIGTERM
// and SIGHUP (one line; one that comes once the target is in place says so and leaves it
// there, the pieces too). It joins into a temporary file .vodadu-join.PID of the folder joined
// into, put in place under the target's name only once it holds the sum of the lengths, by a
// hard link that never replaces a file (where the file system has none, mv over an empty file
// made exclusively under that name), and checked to be the target afterwards. A temporary
// file of an earlier join whose process is gone is removed first; a file under the target's
// name or a piece's is never taken for one. With delete_after_join it deletes the pieces and
// itself only after that; a piece that cannot be deleted is reported and is no failure.
std::string shell_join_script(const shell_join& join);
