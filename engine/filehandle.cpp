// The file layer's rules, alike on every system: every check, its order and its failure
// texts; the system's calls are in linux/filehandle.cpp and win32/filehandle.cpp.
#include "engine/filehandle.h"

#include "engine/filehandle_system.h"

#include <utility>

namespace fs = std::filesystem;

namespace {

// Takes the status of two files; gives true when they are the same file.
bool samefile(const open_file_status& a, const open_file_status& b) {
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

FileFailure file_action_failure(const fs::path& path, file_action action,
                                const std::string& reason) {
    return FileFailure(path, file_action_reason(action, reason));
}

FileFailure endsearly(const fs::path& source) {
    return FileFailure(source, "ends early: the file has become shorter since its length was "
                               "taken");
}

void FileHandle::readexactly(char* buffer, std::size_t count) const {
    while (count > 0) {
        const std::size_t got = read_some(buffer, count);
        if (got == 0)
            throw endsearly(path_);
        buffer += got;
        count -= got;
    }
}

void FileHandle::writeall(std::string_view bytes) {
    while (!bytes.empty())
        bytes.remove_prefix(write_some(bytes));
}

FileHandle open_source_file(const fs::path& path) {
    FileHandle source(path, open_intent::read_source);
    if (!S_ISREG(source.status().st_mode))
        throw FileFailure(path, "is not a regular file");
    return source;
}

FileHandle open_piece_file(const fs::path& path, open_file_status& status) {
    std::optional<FileHandle> piece = open_unless_symbolic_link(path, open_intent::write_piece);
    if (!piece)
        throw FileFailure(path, "is a symbolic link");
    status = piece->status();
    if (!S_ISREG(status.st_mode))
        throw FileFailure(path, "is not a regular file");
    return std::move(*piece);
}

void emptyunlesssource(const open_file_status& source, const FileHandle& file,
                       const open_file_status& to) {
    if (samefile(source, to))
        throw FileFailure(file.path(), "is the file being split");
    // A device such as /dev/full cannot be truncated; a write to it fails on its own. A new,
    // empty file is left alone: ext4 takes a truncate to 0 for a file being replaced and
    // then pushes the file's data towards the disk when it is closed, which slows a run.
    if (S_ISREG(to.st_mode) && to.st_size > 0)
        empty_file(file);
}

bool same_file_at(const fs::path& a, const fs::path& b) {
    const std::optional<open_file_status> first = status_at(a);
    const std::optional<open_file_status> second = first ? status_at(b) : std::nullopt;
    return second && samefile(*first, *second);
}

RunFolderLock::RunFolderLock(const fs::path& folder) {
    if (!take(folder))
        throw SevereFailure(folder, "another split is writing in this folder");
}

void checksourceunchanged(const FileHandle& source, const open_file_status& opened) {
    const std::optional<open_file_status> named = status_at(source.path());
    if (!named)
        throw SevereFailure(source.path(), "has been removed or renamed during the run");
    if (!samefile(*named, opened))
        throw SevereFailure(source.path(), "has been replaced by another file during the run");
    const open_file_status now = source.status();
    if (now.st_size != opened.st_size || !same_modification_time(now, opened))
        throw SevereFailure(source.path(), "has been changed during the run");
}
