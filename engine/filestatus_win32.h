// The status of an open file on Windows, in the fields of POSIX's struct stat that the file
// layer's callers read, and the open(2) flags that Windows has no use for.
#pragma once

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

struct open_file_status {
    unsigned st_mode = 0; // _S_IFREG for a regular file, so that S_ISREG reads it
    std::int64_t st_size = 0;
    std::uint64_t st_dev = 0;     // the volume's serial number
    std::uint64_t st_ino = 0;     // the file index, unique on its volume
    std::uint64_t last_write = 0; // the last write time, in 100 ns since 1601
};

// Takes a Windows error code (GetLastError); gives its text in UTF-8.
std::string windows_error_text(unsigned long code);

// A handle is never inherited and an open never blocks on Windows; O_NOFOLLOW opens a
// symbolic link itself, O_DIRECTORY a folder. Neither is a flag of MinGW's C library.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0x01000000
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x02000000
#endif
