// Runs a program with the kernel's in-place copies refused by a seccomp filter, as in a
// container or sandbox. Usage:
//   refusecopies ERRNO copy_file_range|both PROGRAM [ARGUMENT...]
// ERRNO is a number; "both" refuses splice as well. Exits with 1 for a wrong call or when
// the filter or the program cannot be started.
#include "support/kernelcopy.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string calls = argc > 2 ? argv[2] : "";
    if (argc < 4 || (calls != "copy_file_range" && calls != "both")) {
        std::fprintf(stderr, "usage: refusecopies ERRNO copy_file_range|both PROGRAM...\n");
        return 1;
    }
    if (!refuse_kernel_copies(std::atoi(argv[1]), calls == "both")) {
        std::perror("cannot install the seccomp filter");
        return 1;
    }
    ::execvp(argv[3], argv + 3);
    std::perror(argv[3]);
    return 1;
}
