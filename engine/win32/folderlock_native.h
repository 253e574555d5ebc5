// Win32 mechanism only: the system's part of a run's folder lock (after opened_file).
#pragma once

// The system's part of a run_folder_lock: the named mutex that stands for the lock, when held.
class native_folder_lock {
protected:
    void* mutex_ = nullptr;
};
