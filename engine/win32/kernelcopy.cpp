// Win32 mechanism only: the in-kernel copy of a byte range, which Windows does not offer.
#include "engine/kernelcopy.h"

// Windows offers no copy of a byte range between two open files inside the kernel that this
// program uses, so every piece takes the 64001-byte block path there.
bool copy_in_kernel(const opened_file&, opened_file&, std::int64_t, std::int64_t,
                    copy_run_context&) {
    return false;
}
