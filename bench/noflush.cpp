// Linked into the bench program for the "page cache" figures: every call that would push
// data towards the disk succeeds at once and does nothing, so the run costs what it costs
// in memory alone, as split and cp without a sync do.
#include <fcntl.h>
#include <unistd.h>

extern "C" {

int fsync(int) {
    return 0;
}

int fdatasync(int) {
    return 0;
}

int syncfs(int) {
    return 0;
}

int sync_file_range(int, off_t, off_t, unsigned int) {
    return 0;
}

void sync() {}
}
