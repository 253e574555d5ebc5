// Win32 mechanism only: open, read, write, status, identity, truncate, folder lock, name length.
#include "engine/filehandle.h"

#include "engine/filefailure.h"
#include "engine/filehandle_system.h"
#include "engine/win32/longpath.h"

#include <algorithm>
#include <string>
#include <utility>
#include <windows.h>

namespace {

// The most bytes that one ReadFile or WriteFile call moves.
constexpr std::size_t chunk = 1 << 20;

} // namespace

std::string windows_error_text(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", length);
    ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    if (wide.empty())
        return "Windows error " + std::to_string(error);
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr,
                          nullptr);
    return utf8;
}

namespace {

// Takes a file and the call that failed on it; gives the failure with the last Windows error.
file_failure last_failure(const std::filesystem::path& path, file_action action) {
    return file_action_failure(path, action, windows_error_text(::GetLastError()));
}

// What CreateFileW takes for one intent.
struct open_flags {
    DWORD access;
    DWORD disposition;
    DWORD attributes;
};

// Takes what a file is opened for; gives its flags. FILE_FLAG_OPEN_REPARSE_POINT opens a
// symbolic link or junction itself, so that nothing is read or written through it.
open_flags flags_of(open_intent intent) {
    constexpr DWORD unfollowed = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    switch (intent) {
    case open_intent::read_source:
        return {GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
    case open_intent::read_own_file:
        return {GENERIC_READ, OPEN_EXISTING, unfollowed};
    case open_intent::write_piece:
        return {GENERIC_WRITE, OPEN_ALWAYS, unfollowed};
    case open_intent::create_scratch_entry:
        return {GENERIC_WRITE, CREATE_NEW, unfollowed};
    case open_intent::rewrite_scratch_record:
        return {GENERIC_WRITE, OPEN_EXISTING, unfollowed};
    case open_intent::hold_folder:
        return {GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS};
    }
    __builtin_unreachable();
}

// Takes an open handle; gives its status, or false when Windows cannot tell it.
bool status_of(HANDLE handle, open_file_status& status) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information))
        return false;
    const DWORD attributes = information.dwFileAttributes;
    status.st_mode = attributes & FILE_ATTRIBUTE_REPARSE_POINT ? _S_IFCHR
                     : attributes & FILE_ATTRIBUTE_DIRECTORY   ? _S_IFDIR
                                                               : _S_IFREG;
    status.st_size = std::int64_t(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    status.st_dev = information.dwVolumeSerialNumber;
    status.st_ino = std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    status.last_write = std::uint64_t(information.ftLastWriteTime.dwHighDateTime) << 32 |
                        information.ftLastWriteTime.dwLowDateTime;
    return true;
}

// Takes an open handle; gives true when it is a symbolic link or junction, opened itself.
bool is_reparse_point(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return ::GetFileType(handle) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag)) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

opened_file::opened_file(const std::filesystem::path& path, open_intent intent) : path_(path) {
    const open_flags flags = flags_of(intent);
    // Others may read, write, rename and remove the file meanwhile, as on POSIX.
    handle_ = ::CreateFileW(win32_long_path(path).c_str(), flags.access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            flags.disposition, flags.attributes, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        throw last_failure(path_, file_action::open);
}

opened_file::opened_file(opened_file&& other) noexcept : path_(std::move(other.path_)) {
    handle_ = other.handle_;
    other.handle_ = INVALID_HANDLE_VALUE;
}

opened_file::~opened_file() {
    if (handle_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle_);
}

open_file_status opened_file::status() const {
    open_file_status status;
    // A console, a pipe or a device (NUL, COM1) is no disk file and has no identity.
    if (::GetFileType(handle_) != FILE_TYPE_DISK) {
        status.st_mode = _S_IFCHR;
        return status;
    }
    if (!status_of(handle_, status))
        throw last_failure(path_, file_action::query);
    return status;
}

void opened_file::move_to_offset(std::int64_t offset) const {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    if (!::SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN))
        throw last_failure(path_, file_action::seek);
}

std::size_t opened_file::read_some(char* buffer, std::size_t count) const {
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, DWORD(std::min(count, chunk)), &got, nullptr))
        throw last_failure(path_, file_action::read);
    return got;
}

std::size_t opened_file::write_some(std::string_view bytes) {
    DWORD put = 0;
    if (!::WriteFile(handle_, bytes.data(), DWORD(std::min(bytes.size(), chunk)), &put, nullptr))
        throw last_failure(path_, file_action::write);
    return put;
}

void opened_file::close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle))
        throw last_failure(path_, file_action::close);
}

std::optional<opened_file> open_unless_symbolic_link(const std::filesystem::path& path,
                                                     open_intent intent) {
    opened_file file(path, intent);
    if (is_reparse_point(HANDLE(file.native_file_handle())))
        return std::nullopt;
    return file;
}

std::optional<open_file_status> status_at(const std::filesystem::path& path) {
    // Opened for nothing but its attributes, a folder too.
    const HANDLE handle =
        ::CreateFileW(win32_long_path(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    open_file_status status;
    const bool known = status_of(handle, status);
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return status;
}

bool same_modification_time(const open_file_status& a, const open_file_status& b) {
    return a.last_write == b.last_write;
}

void empty_file(const opened_file& file) {
    // A file just opened stands at its start, where SetEndOfFile cuts it.
    if (!::SetEndOfFile(HANDLE(file.native_file_handle())))
        throw last_failure(file.path(), file_action::empty);
}

bool run_folder_lock::take(const std::filesystem::path& folder) {
    // A named mutex per folder, told by the folder's identity, stands for flock: it is let
    // go when the run ends or its process dies.
    const std::optional<open_file_status> identity = status_at(folder);
    if (!identity)
        return true;
    const std::wstring name = L"Local\\vodadu-run-" + std::to_wstring(identity->st_dev) + L"-" +
                              std::to_wstring(identity->st_ino);
    mutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex_)
        return true;
    const DWORD waited = ::WaitForSingleObject(HANDLE(mutex_), 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return true;
    ::CloseHandle(HANDLE(mutex_));
    mutex_ = nullptr;
    return false;
}

run_folder_lock::~run_folder_lock() {
    if (!mutex_)
        return;
    ::ReleaseMutex(HANDLE(mutex_));
    ::CloseHandle(HANDLE(mutex_));
}

// The block path reads with ReadFile, whose cache manager reads ahead by itself.
void advise_sequential_reading(const opened_file&) {}

// The pieces grow as they are written; the free-space check has already refused a run that
// could not fit.
void reserve_piece_space(const opened_file&, const open_file_status&, std::int64_t) {}

long longest_file_name_in(const std::filesystem::path& folder) {
    // The volume is named by the folder it is mounted at, which begins the folder's path.
    const std::wstring path = win32_long_path(folder);
    std::wstring root(path.size() + 2, L'\0');
    DWORD longest = 0;
    if (!::GetVolumePathNameW(path.c_str(), root.data(), DWORD(root.size())) ||
        !::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, &longest, nullptr, nullptr, 0))
        return -1;
    return long(longest);
}
