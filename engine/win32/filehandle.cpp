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
FileFailure lastfailure(const std::filesystem::path& path, file_action action) {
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
bool statusof(HANDLE handle, open_file_status& status) {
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

FileHandle::FileHandle(const std::filesystem::path& path, open_intent intent) : path_(path) {
    const open_flags flags = flags_of(intent);
    // Others may read, write, rename and remove the file meanwhile, as on POSIX.
    handle_ = ::CreateFileW(win32_long_path(path).c_str(), flags.access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            flags.disposition, flags.attributes, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        throw lastfailure(path_, file_action::open);
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_) {
    other.handle_ = INVALID_HANDLE_VALUE;
}

FileHandle::~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle_);
}

open_file_status FileHandle::status() const {
    open_file_status status;
    // A console, a pipe or a device (NUL, COM1) is no disk file and has no identity.
    if (::GetFileType(handle_) != FILE_TYPE_DISK) {
        status.st_mode = _S_IFCHR;
        return status;
    }
    if (!statusof(handle_, status))
        throw lastfailure(path_, file_action::query);
    return status;
}

void FileHandle::move_to_offset(std::int64_t offset) const {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    if (!::SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN))
        throw lastfailure(path_, file_action::seek);
}

std::size_t FileHandle::read_some(char* buffer, std::size_t count) const {
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, DWORD(std::min(count, chunk)), &got, nullptr))
        throw lastfailure(path_, file_action::read);
    return got;
}

std::size_t FileHandle::write_some(std::string_view bytes) {
    DWORD put = 0;
    if (!::WriteFile(handle_, bytes.data(), DWORD(std::min(bytes.size(), chunk)), &put, nullptr))
        throw lastfailure(path_, file_action::write);
    return put;
}

void FileHandle::close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle))
        throw lastfailure(path_, file_action::close);
}

std::optional<FileHandle> open_unless_symbolic_link(const std::filesystem::path& path,
                                                    open_intent intent) {
    FileHandle file(path, intent);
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
    const bool known = statusof(handle, status);
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return status;
}

bool same_modification_time(const open_file_status& a, const open_file_status& b) {
    return a.last_write == b.last_write;
}

void empty_file(const FileHandle& file) {
    // A file just opened stands at its start, where SetEndOfFile cuts it.
    if (!::SetEndOfFile(HANDLE(file.native_file_handle())))
        throw lastfailure(file.path(), file_action::empty);
}

bool RunFolderLock::take(const std::filesystem::path& folder) {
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

RunFolderLock::~RunFolderLock() {
    if (!mutex_)
        return;
    ::ReleaseMutex(HANDLE(mutex_));
    ::CloseHandle(HANDLE(mutex_));
}

// The block path reads with ReadFile, whose cache manager reads ahead by itself.
void advise_sequential_reading(const FileHandle&) {}

// The pieces grow as they are written; the free-space check has already refused a run that
// could not fit.
void reserve_piece_space(const FileHandle&, const open_file_status&, std::int64_t) {}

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
