// The check of one output's name before a run writes it, alike on every system: its order
// and its failure texts over what each system tells of the name.
#include "engine/scratchfolder.h"

#include "engine/filehandle_system.h"
#include "engine/scratchfolder_system.h"

namespace fs = std::filesystem;

bool check_output_name(const fs::path& target, const fs::path& source) {
    const std::optional<output_name_status> name = output_name_status_at(target);
    if (!name)
        return false;
    // A source that is gone or cannot be queried cannot be written through this name.
    if (same_file_at(source, target))
        throw file_failure(target, "is the file being split");
    if (name->kind == output_name_status::kind::symbolic_link)
        throw file_failure(target, "is a symbolic link");
    if (name->kind != output_name_status::kind::regular_file)
        throw file_failure(target, "is not a regular file");
    // Found before anything moves. Such a file can be neither renamed nor removed on Linux;
    // on Windows a read-only file cannot be removed once replaced, and one that a program
    // holds open without delete sharing cannot be renamed.
    switch (name->lock) {
    case output_name_status::lock::immutable_or_append_only:
        throw file_failure(target, "cannot replace: the file is immutable or append-only");
    case output_name_status::lock::read_only:
        throw file_failure(target, "cannot replace: the file is read-only");
    case output_name_status::lock::none:
        break;
    }
    if (const std::optional<std::string> reason = why_output_cannot_move(target))
        throw file_action_failure(target, file_action::replace, *reason);
    return true;
}
