// What the scratch folder does alike on every platform: an entry written with or without a
// flush, and one whole file written through a scratch folder, which appears whole under its name or
// not at all.
#include "engine/scratchfolder.h"

#include "engine/filecallthread.h"
#include "engine/scratchfolder_system.h"

#include <optional>

namespace fs = std::filesystem;

FileHandle create_scratch_file(const fs::path& path, const std::function<void()>& between) {
    std::optional<FileHandle> file;
    run_file_calls([&] { file.emplace(path, open_intent::create_scratch_entry); }, between);
    return std::move(*file);
}

FileHandle ScratchFolder::write_unflushed_entry(int number, std::string_view bytes,
                                                const fs::path& target,
                                                const std::function<void()>& between) {
    try {
        FileHandle file = create_scratch_file(entry(number), between);
        file.writeall(bytes);
        return file;
    } catch (const FileFailure& failure) {
        throw FileFailure(target, failure.reason());
    }
}

void ScratchFolder::write_text_entry(int number, std::string_view bytes, const fs::path& target) {
    FileHandle file = write_unflushed_entry(number, bytes, target);
    // Renamed over an old file, the new one must not turn out empty after a crash.
    flush_file_data(file, target);
    try {
        file.close();
    } catch (const FileFailure& failure) {
        throw FileFailure(target, failure.reason());
    }
}

void write_whole_file(const fs::path& target, std::string_view bytes, const fs::path& source) {
    check_output_name(target, source);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    try {
        ScratchFolder scratch(folder);
        scratch.write_text_entry(0, bytes, target);
        scratch.place({target}, source, {});
        scratch.remove_old_files({});
    } catch (const FileFailure& failure) {
        throw FileFailure(target, failure.reason());
    }
}
