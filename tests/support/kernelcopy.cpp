#include "support/kernelcopy.h"

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

bool refuse_kernel_copy() {
    return refuse_kernel_copies(ENOSYS, true);
}

bool refuse_kernel_copies(int error_number, bool splice_too) {
    const auto refused =
        static_cast<unsigned>(SECCOMP_RET_ERRNO | (error_number & SECCOMP_RET_DATA));
    const unsigned splice_call = splice_too ? __NR_splice : __NR_copy_file_range;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_copy_file_range, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, splice_call, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, refused),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
