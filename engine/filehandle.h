// The file layer: an open file, the opening of sources and pieces, the checks on their
// identity and the lock on a run's folder.
#pragma once

#include "engine/filefailure.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// The system's part: open_file_status and native_file, from the system's folder.
#include "filehandle_native.h"

// Takes the source of a run; gives the failure of finding it shorter than its planned length.
file_failure ends_early(const std::filesystem::path& source);

// What the program opens a file for; each system gives it its own flags. Only the source is
// opened through a symbolic link; a handle is never inherited by a child process.
enum class open_intent {
    // The file being split: read, without waiting (a FIFO cannot hang the open).
    read_source,
    // A file the program wrote (a join script, a scratch record): read, without waiting.
    read_own_file,
    // A piece: written, created when missing and kept when present, without waiting.
    write_piece,
    // An entry or the record of a scratch folder: written, and refused when it exists.
    create_scratch_entry,
    // The record of a scratch folder: written in place, and refused when it is missing.
    rewrite_scratch_record,
    // A folder, held open for its lock and for forcing its names to the disk.
    hold_folder,
};

// An open file of the operating system, closed when the handle goes; every failure throws
// file_failure naming the file. Its system's part (native_file) gives the descriptor or the
// handle.
class opened_file : public native_file {
public:
    // Takes a path and what it is opened for; opens the file (created with mode 0666 on
    // POSIX when the intent creates it). On Windows the file is opened in binary and may be
    // read, written, renamed and removed by others meanwhile, as on POSIX.
    opened_file(const std::filesystem::path& path, open_intent intent);
    opened_file(opened_file&& other) noexcept;
    opened_file(const opened_file&) = delete;
    opened_file& operator=(const opened_file&) = delete;
    ~opened_file();

    const std::filesystem::path& path() const {
        return path_;
    }

    // Gives the file's status (device, inode, type, length, modification time; on Windows
    // the volume serial number and the file index stand for device and inode).
    open_file_status status() const;
    // Takes a 0-based offset; moves the file's position there.
    void move_to_offset(std::int64_t offset) const;
    // Takes a buffer; fills it from the file's position, failing when the file ends first.
    void read_exactly(char* buffer, std::size_t count) const;
    // Takes bytes; writes all of them at the file's position.
    void write_all(std::string_view bytes);
    // Closes the file, reporting a failure of the close itself (a late write error).
    void close();

private:
    // Take a buffer or bytes; read or write some of them at the file's position, giving how
    // many (given by each system's file layer). A read gives 0 only at the file's end.
    std::size_t read_some(char* buffer, std::size_t count) const;
    std::size_t write_some(std::string_view bytes);

    std::filesystem::path path_;
};

// Takes the path of a source; opens it for reading without waiting (a FIFO cannot hang the
// open). Throws file_failure naming it when it cannot be opened or is no regular file.
opened_file open_source_file(const std::filesystem::path& path);

// Takes the path of a piece; opens it for writing, created when missing, without following
// a symbolic link and without waiting, and leaves its status in status. Throws file_failure
// naming it when it cannot be opened or is a symbolic link or anything else but a regular
// file (nothing is then written).
opened_file open_piece_file(const std::filesystem::path& path, open_file_status& status);

// Takes the source of a run, about to be read once from start to end; tells the kernel so,
// that it may read ahead further and drop early (on Windows nothing is told).
void advise_sequential_reading(const opened_file& source);

// Takes a piece just opened, its status and its length; reserves its space on the disk, so
// that the copy finds its blocks allocated in one piece and a full disk shows before any byte
// is copied. A piece within one block of its file system, a file system that does not offer
// it (and Windows) go on without.
void reserve_piece_space(const opened_file& piece, const open_file_status& status,
                         std::int64_t count);

// Takes the status of an open source, a file just opened for writing without truncation and
// its status; refuses when the file is the source itself (through a link or another name)
// and only then empties it, so that the source is never truncated. Throws file_failure naming
// the file.
void empty_unless_source(const open_file_status& source, const opened_file& file,
                         const open_file_status& status);

// Takes two paths; gives true when both name one existing file (through links or other
// names), by the identity of the files they open, never by their names.
bool same_file_at(const std::filesystem::path& a, const std::filesystem::path& b);

// The system's part of the folder lock, which may hold an opened_file.
#include "folderlock_native.h"

// The folder of a run, locked against a second run (of this program, in any process) writing
// there at the same time: the two would replace each other's pieces and each leave a batch
// file that joins a wrong file. Throws severe_failure naming the folder when another run holds
// it; a file system that offers no locks still takes the split, unguarded. Its system's part
// (native_folder_lock) holds the lock; on Linux it also gives the folder, held open.
class run_folder_lock : public native_folder_lock {
public:
    explicit run_folder_lock(const std::filesystem::path& folder);
    run_folder_lock(const run_folder_lock&) = delete;
    run_folder_lock& operator=(const run_folder_lock&) = delete;
    ~run_folder_lock();

private:
    // Takes the folder; locks it, or gives false when another run holds it (given by each
    // system's file layer).
    bool take(const std::filesystem::path& folder);
};

// Takes the source as opened and its status then; throws severe_failure naming it unless the
// same file is still under its path, with the same length and modification time, so that
// the pieces are known to hold one version of one file.
void check_source_unchanged(const opened_file& source, const open_file_status& opened);

// Takes a folder; gives the longest file name its file system takes, or -1 when it cannot
// tell.
long longest_file_name_in(const std::filesystem::path& folder);
