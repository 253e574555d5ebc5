#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// A file operation that failed: what() reads "'<file>': <reason>".
class file_failure : public std::runtime_error {
public:
    file_failure(const std::filesystem::path& file, const std::string& reason);
    const std::filesystem::path& file() const { return file_; }
    const std::string& reason() const { return reason_; }

private:
    std::filesystem::path file_;
    std::string reason_;
};

// A failure inside a split run or the piece writer; the program cannot go on after it.
class severe_failure : public file_failure {
public:
    using file_failure::file_failure;
    explicit severe_failure(const file_failure& failure);
};

// Gives the text of the system error errno for the reason of a file_failure.
std::string system_reason(int error_number);
