// Win32 mechanism only: an open file's status in the fields of POSIX's struct stat.
#pragma once

#include <cstdint>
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
