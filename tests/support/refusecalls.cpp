// Runs a program with some system calls refused by a seccomp filter, as in a container or
// sandbox, or as a file system refuses them. Usage:
//   refusecalls ERRNO copy_file_range|both|chmod PROGRAM [ARGUMENT...]
// ERRNO is a number; "both" refuses copy_file_range and splice, "chmod" every mode change
// (chmod, fchmod, fchmodat), as the kernel's vfat with "showexec" does. Exits with 1 for a
// wrong call or when the filter or the program cannot be started.
#include "support/kernelcopy.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Takes an error number; makes every later mode change of this process and its children fail
// with it. Gives false when the filter cannot be installed.
bool refuse_mode_changes(int error_number) {
    const auto refused =
        static_cast<unsigned>(SECCOMP_RET_ERRNO | (error_number & SECCOMP_RET_DATA));
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_chmod, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, refused),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string calls = argc > 2 ? argv[2] : "";
    if (argc < 4 || (calls != "copy_file_range" && calls != "both" && calls != "chmod")) {
        std::fprintf(stderr, "usage: refusecalls ERRNO copy_file_range|both|chmod PROGRAM...\n");
        return 1;
    }
    const int error_number = std::atoi(argv[1]);
    if (!(calls == "chmod" ? refuse_mode_changes(error_number)
                           : refuse_kernel_copies(error_number, calls == "both"))) {
        std::perror("cannot install the seccomp filter");
        return 1;
    }
    ::execvp(argv[3], argv + 3);
    std::perror(argv[3]);
    return 1;
}
