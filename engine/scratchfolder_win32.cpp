// The scratch folder of a run on Windows: CreateDirectoryW, entries forced to the disk with
// FlushFileBuffers and renamed into place with MoveFileExW. A Windows program gets no
// SIGTERM; Exit and a run's end remove the folder.
#include "engine/scratchfolder.h"

#include "engine/filehandle.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// A run and a whole-file write may have one each at the same time.
fs::path slots[4];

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
                                   [](const fs::path& slot) { return slot.empty(); });
    if (free == std::end(slots))
        throw FileFailure(folder, "too many scratch folders at once");
    slot_ = int(free - std::begin(slots));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path made = folder / scratchname();
        if (::CreateDirectoryW(made.c_str(), nullptr)) {
            path_ = made;
            *free = made;
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw lastfailure(folder, "cannot make a scratch folder: ");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(slots[slot_], ignored);
    slots[slot_].clear();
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

void ScratchFolder::move_into_place(int number, const fs::path& target, const fs::path& source) {
    check_output_name(target, source);
    rename_entry(number, target);
}

void ScratchFolder::rename_entry(int number, const fs::path& target) {
    if (!::MoveFileExW(entry(number).c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw lastfailure(target, "cannot put in place: ");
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
    return true;
}

void remove_scratch_folders() {
    for (fs::path& slot : slots) {
        std::error_code ignored;
        if (!slot.empty())
            fs::remove_all(slot, ignored);
        slot.clear();
    }
}
