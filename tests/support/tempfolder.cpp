/*
 * Ties a temporary folder and the current folder to the lifetime of objects: constructors throw on
 * failure, while destructors drop errors because they must not throw. Where both are used
 * together, the temporary folder must be made first, so that the previous current folder is
 * restored before the removal.
 */
#include "support/tempfolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <random>

// Windows has no mkdtemp: a new folder of a random name, tried until one is free.
temp_folder::temp_folder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ =
            std::filesystem::temp_directory_path() / ("vodadu-test-" + std::to_string(random()));
        // Gives false when the name is already taken, which leads to another attempt; other errors
        // throw at once.
        if (std::filesystem::create_directory(path_))
            return;
    }
    throw std::filesystem::filesystem_error("cannot make a temporary folder", path_,
                                            std::make_error_code(std::errc::file_exists));
}
#else
temp_folder::temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vodadu-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so afterwards pattern holds the real
    // path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("cannot make a temporary folder", pattern,
                                                std::error_code(errno, std::generic_category()));
    path_ = pattern;
}
#endif

temp_folder::~temp_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

scoped_current_folder::scoped_current_folder(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

scoped_current_folder::~scoped_current_folder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}
