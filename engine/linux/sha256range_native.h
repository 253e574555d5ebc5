// Linux mechanism only: the system's part of a range hasher (none: pread needs no state).
#pragma once

// The system's part of a range_hasher: the hasher reads the caller's descriptor with pread.
class native_range_hasher {};
