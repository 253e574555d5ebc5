// Win32 mechanism only: the scratch folder's making, lock, removal, renames and flushes.
// Entries are forced to the disk with FlushFileBuffers and renamed with MoveFileExW, every path
// in its long form; a named mutex stands for the lock. A Windows program gets no SIGTERM: Exit
// and a run's end remove the folder.
#include "engine/scratchfolder.h"

#include "engine/filehandle.h"
#include "engine/filehandle_system.h"
#include "engine/scratchfolder_system.h"
#include "engine/win32/longpath.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>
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

// Takes the long forms of a file in a scratch folder and of the folder, and the file's name;
// removes the file, or gives the Windows error. A file this program still holds open (Exit
// during a run) stays listed until its last handle closes, which would keep the folder, so
// it is moved beside the folder first and goes from there when the program ends.
DWORD remove_scratch_file(const std::wstring& file, const std::wstring& folder,
                          const std::wstring& name) {
    const HANDLE alone = ::CreateFileW(file.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (alone != INVALID_HANDLE_VALUE) {
        FILE_DISPOSITION_INFO disposition{TRUE};
        const bool marked = ::SetFileInformationByHandle(alone, FileDispositionInfo, &disposition,
                                                         sizeof disposition);
        const DWORD error = marked ? ERROR_SUCCESS : ::GetLastError();
        ::CloseHandle(alone);
        return error;
    }
    if (const DWORD error = ::GetLastError(); error != ERROR_SHARING_VIOLATION)
        return error;
    // Ending in no ".tmp..." of its own, whose short name would look like a scratch folder's.
    const std::wstring aside = folder + L"." + name + L".gone";
    if (!::MoveFileExW(file.c_str(), aside.c_str(), 0) || !::DeleteFileW(aside.c_str()))
        return ::GetLastError();
    return ERROR_SUCCESS;
}

// Takes the long form of a scratch folder; removes it with what it holds, or gives the
// Windows error of the first thing that could not go. Every name is tried once and a link
// is removed, never followed, so the removal ends, whatever fails.
DWORD remove_scratch_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_PATH_NOT_FOUND ? DWORD(ERROR_SUCCESS) : error;
    }
    std::vector<WIN32_FIND_DATAW> entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back(found);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    DWORD first = ERROR_SUCCESS;
    for (const WIN32_FIND_DATAW& entry : entries) {
        const std::wstring path = folder + L"\\" + entry.cFileName;
        const DWORD attributes = entry.dwFileAttributes;
        DWORD error = ERROR_SUCCESS;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            error = remove_scratch_file(path, folder, entry.cFileName);
        else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            error = ::RemoveDirectoryW(path.c_str()) ? DWORD(ERROR_SUCCESS) : ::GetLastError();
        else
            error = remove_scratch_tree(path);
        if (first == ERROR_SUCCESS)
            first = error;
    }
    if (!::RemoveDirectoryW(folder.c_str()) && first == ERROR_SUCCESS)
        first = ::GetLastError();
    return first;
}

// Takes a slot; removes its folder unless it is kept, and frees it.
void empty_slot(scratch_slot& slot) {
    if (!slot.path.empty() && !slot.kept)
        remove_scratch_tree(win32_long_path(slot.path));
    if (slot.lock)
        ::CloseHandle(slot.lock);
    slot = scratch_slot{};
}

} // namespace

int free_scratch_slot() {
    const auto free = std::find_if(std::begin(slots), std::end(slots),
                                   [](const scratch_slot& slot) { return slot.path.empty(); });
    return free == std::end(slots) ? -1 : int(free - std::begin(slots));
}

// The folder is named by its path each time.
std::optional<std::string> hold_outputs_folder(int, const fs::path&) {
    return std::nullopt;
}

scratch_attempt make_scratch_folder(int number, const fs::path& folder, const std::string& name) {
    const fs::path made = folder / name;
    if (!::CreateDirectoryW(win32_long_path(made).c_str(), nullptr)) {
        const DWORD error = ::GetLastError();
        return {error == ERROR_ALREADY_EXISTS ? scratch_attempt::outcome::name_taken
                                              : scratch_attempt::outcome::failed,
                windows_error_text(error)};
    }
    scratch_slot& slot = slots[number];
    slot.path = made;
    // Held as long as the run lasts, let go when its process ends however it ends.
    slot.lock = ::CreateMutexW(nullptr, TRUE, lock_name(made).c_str());
    return {scratch_attempt::outcome::made, {}};
}

void let_go_of_outputs_folder(int) {}

void start_scratch_slot(int) {}

void end_scratch_slot(int number) {
    empty_slot(slots[number]);
}

// The folder is removed by what it holds: no entry needs noting.
void note_scratch_entry(int, int) {}

// Windows ends a program with no signal to wait for: only what stays for the next run counts.
void scratch_folder::mark(placement_stage stage) {
    slots[slot_].kept = stage == placement_stage::kept;
}

std::optional<output_name_status> output_name_status_at(const fs::path& target) {
    const DWORD attributes = ::GetFileAttributesW(win32_long_path(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        throw file_action_failure(target, file_action::query, windows_error_text(error));
    }
    output_name_status status;
    status.kind = attributes & FILE_ATTRIBUTE_REPARSE_POINT
                      ? output_name_status::kind::symbolic_link
                  : attributes & FILE_ATTRIBUTE_DIRECTORY ? output_name_status::kind::other
                                                          : output_name_status::kind::regular_file;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        status.lock = output_name_status::lock::read_only;
    return status;
}

std::optional<std::string> why_output_cannot_move(const fs::path& target) {
    const HANDLE opened =
        ::CreateFileW(win32_long_path(target).c_str(), DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return windows_error_text(::GetLastError());
    ::CloseHandle(opened);
    return std::nullopt;
}

std::optional<std::string> move_without_replacing(const fs::path& from, const fs::path& to, bool&) {
    if (::MoveFileExW(win32_long_path(from).c_str(), win32_long_path(to).c_str(),
                      MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return windows_error_text(::GetLastError());
}

void flush_file_data(const opened_file& file, const fs::path& named) {
    if (!::FlushFileBuffers(HANDLE(file.native_file_handle())))
        throw file_action_failure(named, file_action::flush, windows_error_text(::GetLastError()));
}

std::shared_ptr<void> claim_ended_scratch_folder(const fs::path& folder) {
    const HANDLE held = ::OpenMutexW(SYNCHRONIZE, FALSE, lock_name(folder).c_str());
    if (held) {
        ::CloseHandle(held);
        return nullptr;
    }
    return std::make_shared<int>(0);
}

void end_every_scratch_slot() {
    for (scratch_slot& slot : slots)
        empty_slot(slot);
}
