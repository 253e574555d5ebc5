// Win32 mechanism only: the system's part of an open file and of its status.
#pragma once

#include "engine/win32/filestatus.h"

// The system's part of an opened_file: its handle, INVALID_HANDLE_VALUE once closed.
class native_file {
public:
    void* native_file_handle() const {
        return handle_;
    }

protected:
    void* handle_;
};
