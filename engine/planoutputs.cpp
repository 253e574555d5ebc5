// The plan's arithmetic and its list of outputs.
#include "engine/planoutputs.h"

#include "engine/batchfile.h"
#include "engine/shellscript.h"
#include "engine/shellscriptrun.h"

#include <cmath>

piece_range range_of_piece(int index, int count, double partsize, std::int64_t filesize) {
    piece_range range;
    // Piece 0 keeps the default first of 1. Any other start rounds the same product as the end of
    // the piece before, so no byte is skipped or copied twice: 10 bytes at partsize 2.5 give 1-2,
    // 3-5, 6-8 and 9-10.
    if (index > 0)
        range.first = std::llrint(partsize * index) + 1;
    // The last piece takes filesize itself, so rounding in the product can neither drop final
    // bytes nor pass the end.
    range.last = index + 1 == count ? filesize : std::llrint(partsize * (index + 1));
    return range;
}

std::int64_t split_output::length() const {
    // The field that does not belong to the kind is left at zero length, so the kind must choose.
    return what == kind::piece ? range.length() : text_length;
}

std::vector<split_output> plan_outputs(std::string_view piece_base, std::string_view target,
                                       double partsize, int partcount, std::int64_t filesize) {
    std::vector<split_output> outputs;
    for (int i = 0; i < partcount; ++i)
        outputs.push_back({split_output::kind::piece, piece_file_name(piece_base, i),
                           range_of_piece(i, partcount, partsize, filesize), 0});
    // Every SHA-256 is 64 hex digits, so the texts are as long as the run's will be.
    const std::vector<std::string> unknown(static_cast<std::size_t>(partcount),
                                           std::string(64, '0'));
    // Both texts are measured while outputs still holds only the pieces.
    const auto batch =
        static_cast<std::int64_t>(join_batch_text(batch_join_of(outputs, target, unknown)).size());
    const auto script = static_cast<std::int64_t>(
        shell_join_script(shell_join_of(outputs, target, unknown, false)).size());
    outputs.push_back({split_output::kind::batch_file, std::string(target) + ".bat", {}, batch});
    outputs.push_back({split_output::kind::join_script, shell_script_name(target), {}, script});
    return outputs;
}
