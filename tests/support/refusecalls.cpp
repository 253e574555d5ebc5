// Runs a program with some system calls refused by a seccomp filter, as in a container or
// sandbox, or as a file system refuses them. Usage:
//   refusecalls ERRNO copy_file_range|both|chmod PROGRAM [ARGUMENT...]
// ERRNO is a number; "both" refuses copy_file_range and splice, "chmod" every mode change
// (chmod, fchmod, fchmodat), as the kernel's vfat with "showexec" does. Exits with 1 for a
// wrong call or when the filter or the program cannot be started.
#include "support/kernelcopy.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string calls = argc > 2 ? argv[2] : "";
    if (argc < 4 || (calls != "copy_file_range" && calls != "both" && calls != "chmod")) {
        std::fprintf(stderr, "usage: refusecalls ERRNO copy_file_range|both|chmod PROGRAM...\n");
        return 1;
    }
    const int error_number = std::atoi(argv[1]);
    const bool refusing = calls == "chmod"
                              ? refuse_calls(error_number, {__NR_chmod, __NR_fchmod, __NR_fchmodat})
                              : refuse_kernel_copies(error_number, calls == "both");
    if (!refusing) {
        std::perror("cannot install the seccomp filter");
        return 1;
    }
    ::execvp(argv[3], argv + 3);
    std::perror(argv[3]);
    return 1;
}
