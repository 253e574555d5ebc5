// Running commands of the POSIX shell from the tests: to the end, or in the background.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

// What a command of the POSIX shell gave back.
struct shell_run {
    int exit_code = -1; // exit status, or -1 when the command did not end normally
    int signal = 0;     // the signal that ended it, 0 when it ended normally
    std::string output; // standard output (and standard error where the command sends it)
};

// Takes a text; gives it as one word of the POSIX shell.
std::string shell_word(std::string_view text);

// Takes a command line of the POSIX shell; runs it and gives its standard output and how it
// ended. Throws std::runtime_error naming the command when it cannot be started.
shell_run run_shell(const std::string& command);

// A command line of the POSIX shell running in the background in a process group of its
// own, every signal at its default action (as a terminal's foreground job has them), its
// standard output and error going to a file. Signals go to the whole group, as a terminal
// sends them. The group is killed when the object goes while it still runs.
class shell_process {
public:
    // Throws std::runtime_error naming the command when it cannot be started.
    shell_process(const std::string& command, const std::filesystem::path& output);
    shell_process(const shell_process&) = delete;
    shell_process& operator=(const shell_process&) = delete;
    ~shell_process();

    void signal_group(int signal) const;

    // Waits for the command to end; gives how it ended and what it wrote.
    shell_run wait();

private:
    pid_t pid_;
    bool ended_ = false;
    std::filesystem::path output_;
};
