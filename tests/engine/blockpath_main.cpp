// Runs the writer's tests with the kernel's in-place copies refused, as on a kernel or file
// system that does not offer them, so that they go through the 64001-byte block path.
#include <cerrno>
#include <cstddef>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Makes every later copy_file_range and splice of this process fail with ENOSYS.
bool refusekernelcopy() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_copy_file_range, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_splice, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(BlockPath, KernelCopiesAreRefused) {
    for (const long call : {__NR_copy_file_range, __NR_splice}) {
        errno = 0;
        EXPECT_EQ(::syscall(call, -1, nullptr, -1, nullptr, 1, 0), -1) << call;
        EXPECT_EQ(errno, ENOSYS) << call;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!refusekernelcopy()) {
        std::perror("cannot refuse copy_file_range and splice");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
