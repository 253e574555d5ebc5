// The plan's arithmetic and its list of outputs.
#include "engine/planoutputs.h"

#include "engine/batchfile.h"
#include "engine/shellscript.h"

#include <cmath>

PieceRange piecerange(int index, int count, double partsize, std::int64_t filesize) {
    PieceRange range;
    if (index > 0)
        range.first = std::llrint(partsize * index) + 1;
    range.last = index + 1 == count ? filesize : std::llrint(partsize * (index + 1));
    return range;
}

std::int64_t split_output::length() const {
    return what == kind::piece ? range.last - range.first + 1
                               : static_cast<std::int64_t>(text.size());
}

std::vector<split_output> plan_outputs(std::string_view piecebase, std::string_view target,
                                       double partsize, int partcount, std::int64_t filesize) {
    std::vector<split_output> outputs;
    ShellJoin join{std::string(target), {}, false};
    batch_join batch{std::string(target), {}};
    for (int i = 0; i < partcount; ++i) {
        split_output piece{split_output::kind::piece, piecefilename(piecebase, i),
                           piecerange(i, partcount, partsize, filesize), ""};
        join.pieces.push_back({piece.name, piece.length(), std::string(64, '0')});
        batch.pieces.push_back({piece.name, piece.length(), std::string(64, '0')});
        outputs.push_back(std::move(piece));
    }
    outputs.push_back({split_output::kind::batch_file,
                       std::string(target) + ".bat",
                       {},
                       join_batch_text(batch)});
    outputs.push_back(
        {split_output::kind::join_script, shell_script_name(target), {}, shell_join_script(join)});
    return outputs;
}
