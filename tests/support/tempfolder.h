#pragma once

#include <filesystem>
#include <string_view>

// A fresh empty folder under the system's temporary folder, removed with all it holds when
// the object goes. Throws std::filesystem::filesystem_error when it cannot be made.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Makes a folder the current one for as long as the object lives, then restores the
// previous one.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    ~CurrentFolder();

private:
    std::filesystem::path previous_;
};
