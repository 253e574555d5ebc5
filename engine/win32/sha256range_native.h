// Win32 mechanism only: the system's part of a range hasher (its own handle of the file).
#pragma once

// The system's part of a range_hasher: its own handle of the file, with a position of its own.
class native_range_hasher {
protected:
    void* own_;
};
