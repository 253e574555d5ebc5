// The join script of one split run: its pieces, lengths and SHA-256 taken from the run.
#pragma once

#include "engine/planoutputs.h"
#include "engine/shellscript.h"
#include "engine/splitstate.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Takes a run's outputs, its join target, every piece's SHA-256 in piece order and whether
// the pieces and the script are to be deleted after the join; gives the join of its pieces,
// with their names and lengths from the outputs.
shell_join shell_join_of(const std::vector<split_output>& outputs, std::string_view target,
                         const std::vector<std::string>& sha256s, bool deletes);

// Takes the state of a completed run, piece_sha256_hashes included, and whether the pieces
// and the script are to be deleted after the join; gives the text of the run's join script
// (named shell_script_name of basename), which joins the pieces piecename.0 ... into basename.
std::string run_shell_script(const split_state& state, bool deletes);

// Takes a file just written and the name under which it is to be known; adds the execute
// permission wherever it has the read permission (0644 becomes 0755), so that the mode
// follows the user's umask as a program's does. A file system that keeps no mode (FAT,
// exFAT, some shares) leaves the mode as it is. Throws file_failure naming that name.
void make_file_executable(const std::filesystem::path& file, const std::filesystem::path& name);
