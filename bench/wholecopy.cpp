// The benchmark's floor: one copy of the whole source with copy_file_range, the least work
// a split into pieces of the same bytes can do.
//   vodadu_bench_copy SOURCE TARGET
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
        return 2;
    }
    const int from = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const int to = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (to < 0) {
        std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    while (true) {
        const ssize_t moved = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (moved == 0)
            break;
        if (moved < 0 && errno != EINTR) {
            std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
            return 1;
        }
    }
    if (::close(to) != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    return 0;
}
