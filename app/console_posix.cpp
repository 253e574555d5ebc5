// Standard output and standard error of the Linux program.
#include "app/console.h"

#include <cerrno>
#include <unistd.h>

// Sends the text straight to the stream's descriptor, looping because one write may take only part
// of it.
void console_write(console_stream stream, std::string_view text) {
    const int descriptor = stream == console_stream::output ? STDOUT_FILENO : STDERR_FILENO;
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of nothing also ends the loop, which might otherwise never finish.
        if (written <= 0)
            return;
        text.remove_prefix(std::size_t(written));
    }
}

bool error_is_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}
