#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// A file operation that failed: what() reads "'<file>': <reason>".
class FileFailure : public std::runtime_error {
public:
    FileFailure(const std::filesystem::path& file, const std::string& reason);
    const std::filesystem::path& file() const { return file_; }
    const std::string& reason() const { return reason_; }

private:
    std::filesystem::path file_;
    std::string reason_;
};

// A failure inside a split run or the piece writer; the program cannot go on after it.
class SevereFailure : public FileFailure {
public:
    using FileFailure::FileFailure;
    explicit SevereFailure(const FileFailure& failure);
};

// Gives the text of the system error errno for the reason of a FileFailure.
std::string systemreason(int errornumber);
