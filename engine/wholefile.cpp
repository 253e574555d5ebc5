// One whole file written through a scratch folder, on every platform: it appears whole
// under its name or not at all.
#include "engine/scratchfolder.h"

namespace fs = std::filesystem;

void write_whole_file(const fs::path& target, std::string_view bytes, const fs::path& source) {
    check_output_name(target, source);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    try {
        ScratchFolder scratch(folder);
        scratch.write_text_entry(0, bytes, target);
        scratch.move_into_place(0, target, source);
    } catch (const FileFailure& failure) {
        throw FileFailure(target, failure.reason());
    }
}
