// Seccomp filters that refuse system calls, built for the calls asked for.
#include "support/kernelcopy.h"

#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

bool refuse_calls(int error_number, const std::vector<unsigned>& calls) {
    if (calls.empty())
        return true;
    const auto refused =
        static_cast<unsigned>(SECCOMP_RET_ERRNO | (error_number & SECCOMP_RET_DATA));
    // Load the call's number; each match jumps to the refusal after the last test, and a
    // miss at the last test jumps over it.
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto to_refusal = static_cast<unsigned char>(calls.size() - 1 - i);
        const auto to_next = static_cast<unsigned char>(i + 1 == calls.size() ? 1 : 0);
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, calls[i], to_refusal, to_next));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, refused));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool refuse_kernel_copy() {
    return refuse_kernel_copies(ENOSYS, true);
}

bool refuse_kernel_copies(int error_number, bool splice_too) {
    if (splice_too)
        return refuse_calls(error_number, {__NR_copy_file_range, __NR_splice});
    return refuse_calls(error_number, {__NR_copy_file_range});
}
