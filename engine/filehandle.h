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
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

    // Gives the file's status (device, inode, type, length).
    struct stat status() const;
    // Takes a buffer; fills it from the file's position, failing when the file ends first.
    void readexactly(char* buffer, std::size_t count);
    // Takes bytes; writes all of them at the file's position.
    void writeall(std::string_view bytes);
    // Closes the file, reporting a failure of the close itself (a late write error).
    void close();

private:
    std::filesystem::path path_;
    int descriptor_;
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
