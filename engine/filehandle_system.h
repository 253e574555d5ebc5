// What the file layer's rules (filehandle.cpp) need of the operating system, which each
// system's filehandle.cpp gives; and the words of a failed system call (file_action), with
// which every system file words its failures.
#pragma once

#include "engine/filehandle.h"

#include <filesystem>
#include <optional>
#include <string>

// What a system's call failed to do: open, query, read, write, seek, close, empty a file or
// reserve its space; copy into it in the kernel; force a file, or the pieces' file system,
// to the disk; open a folder; make a scratch folder; make a file executable; rename or
// remove an output that is to be replaced; compute a SHA-256.
enum class file_action {
    open,
    query,
    read,
    write,
    seek,
    close,
    empty,
    reserve_space,
    copy_into,
    flush,
    flush_file_system,
    open_folder,
    make_scratch_folder,
    make_executable,
    replace,
    hash,
};

// Takes the call that failed and the system's reason; gives the reason the user is told.
std::string file_action_reason(file_action action, const std::string& reason);

// Takes a file, the call that failed on it and the system's reason; gives the failure.
file_failure file_action_failure(const std::filesystem::path& path, file_action action,
                                 const std::string& reason);

// Takes a path and what it is opened for (an intent that never follows a symbolic link);
// opens it, or gives nothing when the path is a symbolic link. Throws file_failure naming it.
std::optional<opened_file> open_unless_symbolic_link(const std::filesystem::path& path,
                                                     open_intent intent);

// Takes a path; gives the status of the file it names (through links), or nothing when there
// is none or the system cannot tell.
std::optional<open_file_status> status_at(const std::filesystem::path& path);

// Takes the status of one file at two times; gives true when its modification time is the
// same in both.
bool same_modification_time(const open_file_status& a, const open_file_status& b);

// Takes a file just opened for writing, at its start; cuts it to no bytes. Throws file_failure
// naming it.
void empty_file(const opened_file& file);
