#pragma once

#include "engine/filefailure.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#ifdef _WIN32
#include "engine/filestatus_win32.h"
#else
#include <sys/stat.h>
using open_file_status = struct stat;
#endif

// An open file of the operating system, closed when the handle goes; every failure throws
// FileFailure naming the file.
class FileHandle {
public:
    // Takes a path and open(2) flags; opens the file (created with mode 0666 when the
    // flags ask for it). On Windows the file is opened in binary and may be read, written,
    // renamed and removed by others meanwhile, as on POSIX.
    FileHandle(const std::filesystem::path& path, int flags);
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

#ifdef _WIN32
    void* native_file_handle() const {
        return handle_;
    }
#else
    int descriptor() const {
        return descriptor_;
    }
#endif
    const std::filesystem::path& path() const {
        return path_;
    }

    // Gives the file's status (device, inode, type, length; on Windows the volume serial
    // number and the file index stand for device and inode).
    open_file_status status() const;
    // Takes a 0-based offset; moves the file's position there.
    void move_to_offset(std::int64_t offset);
    // Takes a buffer; fills it from the file's position, failing when the file ends first.
    void readexactly(char* buffer, std::size_t count);
    // Takes bytes; writes all of them at the file's position.
    void writeall(std::string_view bytes);
    // Closes the file, reporting a failure of the close itself (a late write error).
    void close();

private:
    std::filesystem::path path_;
#ifdef _WIN32
    void* handle_;
#else
    int descriptor_;
#endif
};

// Takes an open source and a file just opened for writing without truncation; refuses when
// the file is the source itself (through a link or another name) and only then empties it,
// so that the source is never truncated. Throws FileFailure naming the file.
void emptyunlesssource(const FileHandle& source, const FileHandle& file);

// Takes a path, a text and the source of the run; appends the text to the file (created
// when missing), refusing when the file is the source itself. Throws FileFailure naming the
// file.
void appendtextfile(const std::filesystem::path& path, std::string_view text,
                    const std::filesystem::path& source);

// Takes two paths; gives true when both name one existing file (through links or other
// names), by the identity of the files they open, never by their names.
bool same_file_at(const std::filesystem::path& a, const std::filesystem::path& b);
