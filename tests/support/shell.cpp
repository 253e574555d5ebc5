/*
 * Runs shell commands to their end through popen, or in the background through posix_spawn, and
 * turns the wait status of both into the same result. A background command leads a process group
 * of its own, so signals go to its negated pid. Waiting marks it as ended; the destructor kills
 * and reaps it only while that mark is unset.
 */
#include "support/shell.h"

#include "support/files.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace {

// Takes a status from waitpid; fills in how the command ended.
void fill_ending(shell_run& run, int status) {
    // A shell that exits with 3 gives exit_code 3 and signal 0; one killed by SIGKILL gives signal
    // 9 and keeps exit_code -1.
    if (WIFEXITED(status))
        run.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
}

} // namespace

std::string shell_word(std::string_view text) {
    std::string word = "'";
    // Nothing can be escaped inside single quotes, so each one closes the word, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

shell_run run_shell(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot start '" + command + "'");
    shell_run run;
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    if (status == -1)
        throw std::runtime_error("cannot wait for '" + command + "'");
    fill_ending(run, status);
    return run;
}

shell_process::shell_process(const std::string& command, const std::filesystem::path& output)
    : output_(output) {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // Each attribute set below takes effect only because its flag is named here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);
    // Group 0 means a new group whose id is the child's own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The actions run in the order added, so standard error joins the file just opened as
    // descriptor 1.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    const int failed = ::posix_spawn(&pid_, "/bin/sh", &actions, &attributes,
                                     const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        throw std::runtime_error("cannot start '" + command + "'");
}

shell_process::~shell_process() {
    if (ended_)
        return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) == -1 && errno == EINTR) {
    }
}

void shell_process::signal_group(int signal) const {
    ::kill(-pid_, signal);
}

shell_run shell_process::wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) == -1)
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for a background command");
    // Set before the output is read: should that throw, the destructor must not signal a pid
    // already reaped.
    ended_ = true;
    shell_run run;
    fill_ending(run, status);
    run.output = read_file(output_);
    return run;
}
