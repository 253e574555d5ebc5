// Seccomp filters that refuse system calls, as a container, a sandbox or a file system does.
#pragma once

#include <vector>

// Takes an error number and system call numbers; makes every later call of them by this
// process (and by its children) fail with that error. Gives false when the filter cannot be
// installed.
bool refuse_calls(int error_number, const std::vector<unsigned>& calls);

// Makes every later copy_file_range and splice of this process (and of its children) fail
// with ENOSYS, as on a kernel or file system that does not offer them, so that the piece writer
// takes its block path. Gives false when the filter cannot be installed.
bool refuse_kernel_copy();

// Takes an error number and whether splice is refused too; makes every later copy_file_range
// (and splice) of this process and its children fail with that error, as a seccomp filter of
// a container does. Gives false when the filter cannot be installed.
bool refuse_kernel_copies(int error_number, bool splice_too);
