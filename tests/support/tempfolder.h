#pragma once

#include <filesystem>
#include <string_view>

// A fresh empty folder under the system's temporary folder, removed with all it holds when
// the object goes. Throws std::filesystem::filesystem_error when it cannot be made.
class temp_folder {
public:
    temp_folder();
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
    ~temp_folder();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Makes a folder the current one for as long as the object lives, then restores the
// previous one.
class scoped_current_folder {
public:
    explicit scoped_current_folder(const std::filesystem::path& folder);
    scoped_current_folder(const scoped_current_folder&) = delete;
    scoped_current_folder& operator=(const scoped_current_folder&) = delete;
    ~scoped_current_folder();

private:
    std::filesystem::path previous_;
};
