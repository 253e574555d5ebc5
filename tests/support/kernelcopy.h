#pragma once

// Makes every later copy_file_range and splice of this process (and of its children) fail
// with ENOSYS, as on a kernel or file system that does not offer them, so that the piece writer
// takes its block path. Gives false when the filter cannot be installed.
bool refuse_kernel_copy();

// Takes an error number and whether splice is refused too; makes every later copy_file_range
// (and splice) of this process and its children fail with that error, as a seccomp filter of
// a container does. Gives false when the filter cannot be installed.
bool refuse_kernel_copies(int error_number, bool splice_too);
