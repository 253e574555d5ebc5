// Linux mechanism only: the system's part of an open file and of its status.
#pragma once

#include <sys/stat.h>

using open_file_status = struct stat;

// The system's part of an opened_file: its descriptor, -1 once closed.
class native_file {
public:
    int descriptor() const {
        return descriptor_;
    }

protected:
    int descriptor_ = -1;
};
