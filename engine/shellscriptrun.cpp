// The join script of one split run, made from the run's outputs and hashes; its mode is the
// system's (linux/filemode.cpp, win32/filemode.cpp).
#include "engine/shellscriptrun.h"

#include "engine/shellscript.h"

shell_join shell_join_of(const std::vector<split_output>& outputs, std::string_view target,
                         const std::vector<std::string>& sha256s, bool deletes) {
    shell_join join{std::string(target), {}, deletes};
    for (const split_output& output : outputs)
        if (output.what == split_output::kind::piece)
            join.pieces.push_back({output.name, output.length(), sha256s.at(join.pieces.size())});
    return join;
}

std::string run_shell_script(const split_state& state, bool deletes) {
    return shell_join_script(
        shell_join_of(state.outputs, state.basename, state.piece_sha256_hashes, deletes));
}
