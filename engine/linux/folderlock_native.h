// Linux mechanism only: the system's part of a run's folder lock (after opened_file).
#pragma once

#include <optional>

// The system's part of a run_folder_lock: the folder, held open under its flock.
class native_folder_lock {
public:
    // Gives the folder, held open, whose names the run forces to the disk at its end.
    const opened_file& folder() const {
        return *folder_;
    }

protected:
    std::optional<opened_file> folder_;
};
