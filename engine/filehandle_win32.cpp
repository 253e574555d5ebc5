// The file layer on Windows: CreateFileW, ReadFile and WriteFile in chunks,
// SetFilePointerEx, and the file's identity from GetFileInformationByHandle.
#include "engine/filehandle.h"

#include "engine/filefailure.h"
#include "engine/longpath_win32.h"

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

// Takes the failing action and the file; gives the failure with the last Windows error.
FileFailure lastfailure(const std::filesystem::path& path, const char* action) {
    return FileFailure(path, std::string(action) + windows_error_text(::GetLastError()));
}

// Takes open(2) flags; gives the access, the creation disposition and whether writes append.
struct OpenIntent {
    DWORD access;
    DWORD disposition;
    DWORD flags;
};

OpenIntent intentof(int flags) {
    const bool writes = (flags & (O_WRONLY | O_RDWR)) != 0;
    DWORD access = writes ? GENERIC_WRITE : GENERIC_READ;
    if (flags & O_RDWR)
        access |= GENERIC_READ;
    if (flags & O_APPEND)
        access = FILE_APPEND_DATA | SYNCHRONIZE;
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL))
        disposition = CREATE_NEW;
    else if ((flags & O_CREAT) && (flags & O_TRUNC))
        disposition = CREATE_ALWAYS;
    else if (flags & O_CREAT)
        disposition = OPEN_ALWAYS;
    else if (flags & O_TRUNC)
        disposition = TRUNCATE_EXISTING;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (flags & O_NOFOLLOW)
        attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    if (flags & O_DIRECTORY)
        attributes |= FILE_FLAG_BACKUP_SEMANTICS;
    return {access, disposition, attributes};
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

bool samefile(const open_file_status& a, const open_file_status& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes a path; opens it for nothing but its attributes (a folder too), or gives
// INVALID_HANDLE_VALUE.
HANDLE openforidentity(const std::filesystem::path& path) {
    return ::CreateFileW(win32_long_path(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Takes a path; gives the status of the file it names, or false when there is none.
bool statusat(const std::filesystem::path& path, open_file_status& status) {
    const HANDLE handle = openforidentity(path);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = statusof(handle, status);
    ::CloseHandle(handle);
    return known;
}

} // namespace

FileFailure endsearly(const std::filesystem::path& source) {
    return FileFailure(source, "ends early: the file has become shorter since its length was "
                               "taken");
}

FileHandle::FileHandle(const std::filesystem::path& path, int flags) : path_(path) {
    const OpenIntent intent = intentof(flags);
    // Others may read, write, rename and remove the file meanwhile, as on POSIX.
    handle_ = ::CreateFileW(win32_long_path(path).c_str(), intent.access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            intent.disposition, intent.flags, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        throw lastfailure(path_, "cannot open: ");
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
        throw lastfailure(path_, "cannot query: ");
    return status;
}

void FileHandle::move_to_offset(std::int64_t offset) const {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    if (!::SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN))
        throw lastfailure(path_, "cannot seek: ");
}

void FileHandle::readexactly(char* buffer, std::size_t count) const {
    while (count > 0) {
        DWORD got = 0;
        if (!::ReadFile(handle_, buffer, DWORD(std::min(count, chunk)), &got, nullptr))
            throw lastfailure(path_, "cannot read: ");
        if (got == 0)
            throw endsearly(path_);
        buffer += got;
        count -= got;
    }
}

void FileHandle::writeall(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!::WriteFile(handle_, bytes.data(), DWORD(std::min(bytes.size(), chunk)), &put,
                         nullptr))
            throw lastfailure(path_, "cannot write: ");
        bytes.remove_prefix(put);
    }
}

void FileHandle::close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle))
        throw lastfailure(path_, "cannot close: ");
}

void emptyunlesssource(const open_file_status& source, const FileHandle& file,
                       const open_file_status& to) {
    if (samefile(source, to))
        throw FileFailure(file.path(), "is the file being split");
    // A file just opened stands at its start, where SetEndOfFile cuts it.
    if (S_ISREG(to.st_mode) && to.st_size > 0 && !::SetEndOfFile(file.native_file_handle()))
        throw lastfailure(file.path(), "cannot empty: ");
}

bool same_file_at(const std::filesystem::path& a, const std::filesystem::path& b) {
    open_file_status first, second;
    return statusat(a, first) && statusat(b, second) && samefile(first, second);
}

FileHandle open_source_file(const std::filesystem::path& path) {
    FileHandle source(path, O_RDONLY);
    if (!S_ISREG(source.status().st_mode))
        throw FileFailure(path, "is not a regular file");
    return source;
}

FileHandle open_piece_file(const std::filesystem::path& path, open_file_status& status) {
    // A symbolic link or junction is opened itself, so that nothing is written through it.
    FileHandle piece(path, O_WRONLY | O_CREAT | O_NOFOLLOW);
    if (::GetFileType(HANDLE(piece.native_file_handle())) == FILE_TYPE_DISK) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (::GetFileInformationByHandleEx(HANDLE(piece.native_file_handle()), FileAttributeTagInfo,
                                           &tag, sizeof(tag)) &&
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            throw FileFailure(path, "is a symbolic link");
    }
    status = piece.status();
    if (!S_ISREG(status.st_mode))
        throw FileFailure(path, "is not a regular file");
    return piece;
}

RunFolderLock::RunFolderLock(const std::filesystem::path& folder) {
    // A named mutex per folder, told by the folder's identity, stands for flock: it is let
    // go when the run ends or its process dies.
    open_file_status identity;
    if (!statusat(folder, identity))
        return;
    const std::wstring name = L"Local\\vodadu-run-" + std::to_wstring(identity.st_dev) + L"-" +
                              std::to_wstring(identity.st_ino);
    mutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex_)
        return;
    const DWORD waited = ::WaitForSingleObject(HANDLE(mutex_), 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return;
    ::CloseHandle(HANDLE(mutex_));
    mutex_ = nullptr;
    throw SevereFailure(folder, "another split is writing in this folder");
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

void checksourceunchanged(const FileHandle& source, const open_file_status& opened) {
    open_file_status named;
    if (!statusat(source.path(), named))
        throw SevereFailure(source.path(), "has been removed or renamed during the run");
    if (!samefile(named, opened))
        throw SevereFailure(source.path(), "has been replaced by another file during the run");
    const open_file_status now = source.status();
    if (now.st_size != opened.st_size || now.last_write != opened.last_write)
        throw SevereFailure(source.path(), "has been changed during the run");
}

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
