// The plan's arithmetic: the byte range of every piece, and the one list of the files that a
// run writes, which the name checks, the space count, the run and appendbatch all read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An inclusive range of 1-based byte positions of the source.
struct piece_range {
    std::int64_t first = 1;
    std::int64_t last = 0;

    // Gives the number of bytes from first to last, both counted (0 for the empty range).
    std::int64_t length() const { return last - first + 1; }
};

// Takes a piece's 0-based index, the piece count, the piece size and the source length;
// gives the piece's range: it ends at partsize x (index + 1) taken to the nearest integer
// (ties to even), the last piece at the end of the source, and starts after the one before.
piece_range range_of_piece(int index, int count, double partsize, std::int64_t filesize);

// One file that a run writes into the outputs' folder.
struct split_output {
    enum class kind { piece, batch_file, join_script };
    kind what = kind::piece;
    std::string name;             // its file name there (a base name, see basename.h)
    piece_range range;            // a piece: the source bytes it holds
    std::int64_t text_length = 0; // the batch file and the join script: the length of the
                                  // run's text (every SHA-256 is as long)

    // Gives the number of bytes the run writes into it.
    std::int64_t length() const;
};

// Takes the pieces' base, the join target (base names), the piece size, the piece count and
// the source length; gives the run's outputs in the order it writes them: the pieces, the
// batch file, the join script.
std::vector<split_output> plan_outputs(std::string_view piece_base, std::string_view target,
                                       double partsize, int partcount, std::int64_t filesize);
