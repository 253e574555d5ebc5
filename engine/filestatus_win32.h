// The status of an open file on Windows, in the fields of POSIX's struct stat that the file
// layer's callers read, and the open(2) flags that Windows has no use for.
#pragma once

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

struct open_file_status {
    unsigned st_mode = 0; // _S_IFREG for a regular file, so that S_ISREG reads it
    std::int64_t st_size = 0;
    std::uint64_t st_dev = 0; // the volume's serial number
    std::uint64_t st_ino = 0; // the file index, unique on its volume
};

// A handle is never inherited, an open never blocks and links are followed on Windows.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
