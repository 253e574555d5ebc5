#pragma once

#include "engine/filefailure.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

// Takes the source of a run; gives the failure of finding it shorter than its planned length.
FileFailure endsearly(const std::filesystem::path& source);

// An open file of the operating system, closed when the handle goes; every failure throws
// FileFailure naming the file.
class FileHandle {
public:
    // Takes a path and open(2) flags; opens the file (created with mode 0666 when the
    // flags ask for it).
    FileHandle(const std::filesystem::path& path, int flags);
    FileHandle(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

    // Gives the file's status (device, inode, type, length).
    struct stat status() const;
    // Takes a buffer; fills it from the file's position, failing when the file ends first.
    void readexactly(char* buffer, std::size_t count) const;
    // Takes bytes; writes all of them at the file's position.
    void writeall(std::string_view bytes);
    // Closes the file, reporting a failure of the close itself (a late write error).
    void close();

private:
    std::filesystem::path path_;
    int descriptor_;
};

// Takes the path of a source; opens it for reading without waiting (a FIFO cannot hang the
// open). Throws FileFailure naming it when it cannot be opened or is no regular file.
FileHandle open_source_file(const std::filesystem::path& path);

// Takes the path of a piece; opens it for writing, created when missing, without following
// a symbolic link and without waiting. Throws FileFailure naming it when it cannot be opened
// or is a symbolic link or anything else but a regular file (nothing is then written).
FileHandle open_piece_file(const std::filesystem::path& path);

// Takes an open source and a file just opened for writing without truncation; refuses when
// the file is the source itself (through a link or another name) and only then empties it,
// so that the source is never truncated. Throws FileFailure naming the file.
void emptyunlesssource(const FileHandle& source, const FileHandle& file);
