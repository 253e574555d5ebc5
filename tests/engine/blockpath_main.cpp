// Runs the writer's tests with the kernel's in-place copies refused, as on a kernel or file
// system that does not offer them, so that they go through the 64001-byte block path.
#include "support/kernelcopy.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

TEST(BlockPath, KernelCopiesAreRefused) {
    for (const long call : {__NR_copy_file_range, __NR_splice}) {
        errno = 0;
        EXPECT_EQ(::syscall(call, -1, nullptr, -1, nullptr, 1, 0), -1) << call;
        EXPECT_EQ(errno, ENOSYS) << call;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!refuse_kernel_copy()) {
        std::perror("cannot refuse copy_file_range and splice");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
