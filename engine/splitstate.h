#pragma once

#include "engine/planoutputs.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The variables that the window owns and the engine reads and writes: the plan of the
// last Split and what the last split run left behind for appendbatch.
struct split_state {
    double filesize = 0;          // source length in bytes
    double partsize = 0;          // bytes in one piece, possibly fractional in number mode
    double partcount = 0;         // number of pieces, a whole number
    std::int16_t partindex = 0;   // 0-based index of the piece being written
    std::string basename;         // output of getfilename (UTF-8)
    std::string piecename;        // the pieces' base name of the last run (UTF-8)
    std::filesystem::path folder; // folder in which the last run wrote its files
    std::filesystem::path source; // the last run's source, by absolute path
    std::string batch_text;       // the batch file as the last run wrote it (empty: none)
    std::vector<std::string> piece_sha256_hashes; // the last run's pieces, in piece order
    std::vector<split_output> outputs;            // the files the last run wrote
};
