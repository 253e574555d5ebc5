// What the scratch folder does alike on every platform: an entry written with or without a
// flush, and one whole file written through a scratch folder, which appears whole under its name or
// not at all.
#include "engine/scratchfolder.h"

#include "engine/filecallthread.h"
#include "engine/scratchfolder_system.h"

#include <optional>

namespace fs = std::filesystem;

opened_file create_scratch_file(const fs::path& path, const std::function<void()>& between) {
    std::optional<opened_file> file;
    run_file_calls([&] { file.emplace(path, open_intent::create_scratch_entry); }, between);
    return std::move(*file);
}

opened_file scratch_folder::write_unflushed_entry(int number, std::string_view bytes,
                                                  const fs::path& target,
                                                  const std::function<void()>& between) {
    try {
        opened_file file = create_scratch_file(entry(number), between);
        file.write_all(bytes);
        return file;
    } catch (const file_failure& failure) {
        throw file_failure(target, failure.reason());
    }
}

void scratch_folder::write_text_entry(int number, std::string_view bytes, const fs::path& target) {
    opened_file file = write_unflushed_entry(number, bytes, target);
    // Renamed over an old file, the new one must not turn out empty after a crash.
    flush_file_data(file, target);
    try {
        file.close();
    } catch (const file_failure& failure) {
        throw file_failure(target, failure.reason());
    }
}

void write_whole_file(const fs::path& target, std::string_view bytes, const fs::path& source) {
    check_output_name(target, source);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    try {
        scratch_folder scratch(folder);
        scratch.write_text_entry(0, bytes, target);
        scratch.place({target}, source, {});
        scratch.remove_old_files({});
    } catch (const file_failure& failure) {
        throw file_failure(target, failure.reason());
    }
}
