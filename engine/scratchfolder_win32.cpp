// The scratch folder of a run on Windows: CreateDirectoryW, entries forced to the disk with
// FlushFileBuffers and renamed with MoveFileExW; a named mutex stands for its lock. A
// Windows program gets no SIGTERM; Exit and a run's end remove the folder.
#include "engine/scratchfolder.h"

#include "engine/filehandle.h"
#include "engine/scratchfolder_system.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// A run and a whole-file write may have one each at the same time.
struct scratch_slot {
    fs::path path;
    HANDLE lock = nullptr;
    bool kept = false; // holds files to put back: left for the next run
};
scratch_slot slots[4];

// Takes a scratch folder; gives the name of the mutex that its run holds.
std::wstring lock_name(const fs::path& folder) {
    return L"Local\\" + folder.filename().wstring();
}

// Takes a slot; removes its folder unless it is kept, and frees it.
void empty_slot(scratch_slot& slot) {
    std::error_code ignored;
    if (!slot.path.empty() && !slot.kept)
        fs::remove_all(slot.path, ignored);
    if (slot.lock)
        ::CloseHandle(slot.lock);
    slot = scratch_slot{};
}

// Gives a fresh folder name "vodadu-XXXXXX.tmp".
std::wstring scratchname() {
    static std::mt19937 random{std::random_device{}()};
    static constexpr wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, int(std::size(letters)) - 2);
    std::wstring name = L"vodadu-";
    for (int i = 0; i < 6; ++i)
        name += letters[pick(random)];
    return name + L".tmp";
}

// Takes the failing action and the file; gives the failure with the last Windows error.
FileFailure lastfailure(const fs::path& path, const char* action) {
    return FileFailure(path, action + windows_error_text(::GetLastError()));
}

} // namespace

ScratchFolder::ScratchFolder(const fs::path& folder) : path_(folder) {
    const auto free = std::find_if(std::begin(slots), std::end(slots),
                                   [](const scratch_slot& slot) { return slot.path.empty(); });
    if (free == std::end(slots))
        throw FileFailure(folder, "too many scratch folders at once");
    slot_ = int(free - std::begin(slots));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path made = folder / scratchname();
        if (::CreateDirectoryW(made.c_str(), nullptr)) {
            path_ = made;
            free->path = made;
            // Held as long as the run lasts, let go when its process ends however it ends.
            free->lock = ::CreateMutexW(nullptr, TRUE, lock_name(made).c_str());
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw lastfailure(folder, "cannot make a scratch folder: ");
}

ScratchFolder::~ScratchFolder() {
    empty_slot(slots[slot_]);
}

fs::path ScratchFolder::entry(int number) {
    return path_ / std::to_string(number);
}

void ScratchFolder::write_text_entry(int number, std::string_view bytes, const fs::path& target) {
    FileHandle file = write_unflushed_entry(number, bytes, target);
    try {
        // Renamed over an old file, the new one must not turn out empty after a crash.
        if (!::FlushFileBuffers(HANDLE(file.native_file_handle())))
            throw lastfailure(target, "cannot write: ");
        file.close();
    } catch (const FileFailure& failure) {
        throw FileFailure(target, failure.reason());
    }
}

// Windows ends a program with no signal to wait for: only what stays for the next run counts.
void ScratchFolder::mark(placement_stage stage) {
    slots[slot_].kept = stage == placement_stage::kept;
}

bool check_output_name(const fs::path& target, const fs::path& source) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return false;
        throw lastfailure(target, "cannot query: ");
    }
    if (same_file_at(source, target))
        throw FileFailure(target, "is the file being split");
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        throw FileFailure(target, "is a symbolic link");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw FileFailure(target, "is not a regular file");
    // Found before anything moves: a read-only file cannot be removed once replaced, and one
    // that a program holds open without delete sharing cannot be renamed.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        throw FileFailure(target, "cannot replace: the file is read-only");
    const HANDLE opened = ::CreateFileW(
        target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        throw lastfailure(target, "cannot replace: ");
    ::CloseHandle(opened);
    return true;
}

std::optional<std::string> move_without_replacing(const fs::path& from, const fs::path& to) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return windows_error_text(::GetLastError());
}

void flush_file_data(const FileHandle& file, const fs::path& named) {
    if (!::FlushFileBuffers(HANDLE(file.native_file_handle())))
        throw lastfailure(named, "cannot write to the disk: ");
}

std::shared_ptr<void> claim_ended_scratch_folder(const fs::path& folder) {
    const HANDLE held = ::OpenMutexW(SYNCHRONIZE, FALSE, lock_name(folder).c_str());
    if (held) {
        ::CloseHandle(held);
        return nullptr;
    }
    return std::make_shared<int>(0);
}

void remove_scratch_folders() {
    ScratchFolder::undo_placements_under_way();
    for (scratch_slot& slot : slots)
        empty_slot(slot);
}
