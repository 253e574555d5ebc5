// The file layer's rules, alike on every system: every check, its order and its failure
// texts; the system's calls are in linux/filehandle.cpp and win32/filehandle.cpp.
#include "engine/filehandle.h"

#include "engine/filehandle_system.h"

#include <utility>

namespace fs = std::filesystem;

namespace {

// Takes the status of two files; gives true when they are the same file.
bool same_file(const open_file_status& a, const open_file_status& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes a call of the file layer; gives the words that begin the reason of its failure.
const char* failure_words(file_action action) {
    switch (action) {
    case file_action::open:
        return "cannot open: ";
    case file_action::query:
        return "cannot query: ";
    case file_action::read:
        return "cannot read: ";
    case file_action::write:
        return "cannot write: ";
    case file_action::seek:
        return "cannot seek: ";
    case file_action::close:
        return "cannot close: ";
    case file_action::empty:
        return "cannot empty: ";
    case file_action::reserve_space:
        return "cannot reserve space: ";
    case file_action::copy_into:
        return "cannot copy into: ";
    case file_action::flush:
        return "cannot write to the disk: ";
    case file_action::flush_file_system:
        return "cannot write the pieces to the disk: ";
    case file_action::open_folder:
        return "cannot open the folder: ";
    case file_action::make_scratch_folder:
        return "cannot make a scratch folder: ";
    case file_action::make_executable:
        return "cannot make executable: ";
    case file_action::replace:
        return "cannot replace: ";
    case file_action::hash:
        return "cannot compute SHA-256: ";
    }
    __builtin_unreachable();
}

} // namespace

std::string file_action_reason(file_action action, const std::string& reason) {
    return failure_words(action) + reason;
}

file_failure file_action_failure(const fs::path& path, file_action action,
                                 const std::string& reason) {
    return file_failure(path, file_action_reason(action, reason));
}

file_failure ends_early(const fs::path& source) {
    return file_failure(source, "ends early: the file has become shorter since its length was "
                                "taken");
}

void opened_file::read_exactly(char* buffer, std::size_t count) const {
    while (count > 0) {
        const std::size_t got = read_some(buffer, count);
        if (got == 0)
            throw ends_early(path_);
        buffer += got;
        count -= got;
    }
}

void opened_file::write_all(std::string_view bytes) {
    while (!bytes.empty())
        bytes.remove_prefix(write_some(bytes));
}

opened_file open_source_file(const fs::path& path) {
    opened_file source(path, open_intent::read_source);
    if (!S_ISREG(source.status().st_mode))
        throw file_failure(path, "is not a regular file");
    return source;
}

opened_file open_piece_file(const fs::path& path, open_file_status& status) {
    std::optional<opened_file> piece = open_unless_symbolic_link(path, open_intent::write_piece);
    if (!piece)
        throw file_failure(path, "is a symbolic link");
    status = piece->status();
    if (!S_ISREG(status.st_mode))
        throw file_failure(path, "is not a regular file");
    return std::move(*piece);
}

void empty_unless_source(const open_file_status& source, const opened_file& file,
                         const open_file_status& to) {
    if (same_file(source, to))
        throw file_failure(file.path(), "is the file being split");
    // A device such as /dev/full cannot be truncated; a write to it fails on its own. A new,
    // empty file is left alone: ext4 takes a truncate to 0 for a file being replaced and
    // then pushes the file's data towards the disk when it is closed, which slows a run.
    if (S_ISREG(to.st_mode) && to.st_size > 0)
        empty_file(file);
}

bool same_file_at(const fs::path& a, const fs::path& b) {
    const std::optional<open_file_status> first = status_at(a);
    const std::optional<open_file_status> second = first ? status_at(b) : std::nullopt;
    return second && same_file(*first, *second);
}

run_folder_lock::run_folder_lock(const fs::path& folder) {
    if (!take(folder))
        throw severe_failure(folder, "another split is writing in this folder");
}

void check_source_unchanged(const opened_file& source, const open_file_status& opened) {
    const std::optional<open_file_status> named = status_at(source.path());
    if (!named)
        throw severe_failure(source.path(), "has been removed or renamed during the run");
    if (!same_file(*named, opened))
        throw severe_failure(source.path(), "has been replaced by another file during the run");
    const open_file_status now = source.status();
    if (now.st_size != opened.st_size || !same_modification_time(now, opened))
        throw severe_failure(source.path(), "has been changed during the run");
}
