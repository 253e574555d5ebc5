// The lines of the join batch file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct split_state;
struct split_output;

// Each line ends with CR LF. Names are base names (see basename.h), so the lines are plain
// ASCII.

// One piece as the batch file checks it.
struct batch_piece {
    std::string name;    // a base name and its index, such as "part.12"
    std::int64_t length; // bytes the piece must hold
    std::string sha256;  // 64 lower-case hex digits; empty when only the length is known
};

// What one batch file joins: the pieces, in order, into the target.
struct batch_join {
    std::string target;
    std::vector<batch_piece> pieces;
};

// Takes a base name and a piece index; gives the piece's file name, such as "part.12".
std::string piece_file_name(std::string_view base, int index);

// Takes a file name; gives it as the command interpreter must read it: bare when made only of
// letters, digits, ".", "_" and "-", otherwise between double quotes with each "%" doubled.
std::string script_word(std::string_view name);

// Takes the join target; gives the name of the file that the batch file joins into before
// renaming it to the target, such as "my_file.zip.vodadu-join".
std::string join_temporary_name(std::string_view target);

// Takes the pieces' base, the join target and the piece count; gives the "copy /b" line
// that joins the pieces in index order into the temporary file, without its line end. Its
// length as written is what the command interpreter's line limit is measured against; a
// folder to join into, named when the batch file is started, lengthens it by that folder's
// path when it runs.
std::string join_line(std::string_view piece_base, std::string_view target, int count);

// Takes a join; gives the batch file as a run writes it. It turns delayed expansion off for
// itself, takes the folder to join into from its first argument (by default its own folder),
// and moves into its own folder, stopping with one line when it cannot. It stops, having
// changed and deleted nothing, with one line ending in "nothing was joined.", when the
// target exists already, when a piece is missing, holds another number of bytes, or has
// another SHA-256 (by Windows' certutil, where that gives one; otherwise it says once that
// it checks the lengths only), or when the folder to join into cannot be written. It joins
// into the temporary file there and renames that to the target only once it holds the sum
// of the lengths. On a failure it waits for a key when started from the desktop.
std::string join_batch_text(const batch_join& join);

// Takes a join; gives the line that ends the batch file unless the joined file exists with
// exactly the sum of the lengths, so that the delete lines after it run only after a join
// that held.
std::string guard_line(const batch_join& join);

// Takes a join; gives the "del " line of every piece followed by the line by which the batch
// file deletes itself. A piece that cannot be deleted is left, and the join stands.
std::string batch_delete_lines(const batch_join& join);

// Takes a run's outputs, its join target and its pieces' SHA-256 in piece order; gives the
// join of its pieces, with their names and lengths from the outputs. A piece past the end
// of the hashes is checked by its length alone.
batch_join batch_join_of(const std::vector<split_output>& outputs, std::string_view target,
                         const std::vector<std::string>& sha256s);

// Takes the state of a completed run; gives its join: the run's pieces with, where the run
// computed them, their SHA-256, into basename.
batch_join run_batch_join(const split_state& state);
