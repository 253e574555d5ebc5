// Linux mechanism only: a folder's names, read as the kernel gives them.
#include "engine/folderlisting_system.h"

#include <cerrno>
#include <dirent.h>
#include <memory>

namespace {

// Takes an entry's name; gives true for "." and "..".
bool is_dot_entry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

std::optional<std::vector<std::string>> read_folder_names(const std::filesystem::path& folder,
                                                          const std::function<void()>& between) {
    // readdir straight into the names: through directory_iterator, a path for each entry and
    // then its file name took a folder of 10,000 files 2 ms longer to read.
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
    if (!entries)
        return std::nullopt;
    std::vector<std::string> names;
    while (true) {
        errno = 0;
        const dirent* const entry = ::readdir(entries.get());
        if (entry == nullptr)
            break;
        if (is_dot_entry(entry->d_name))
            continue;
        names.emplace_back(entry->d_name);
        if (between)
            between();
    }
    if (errno != 0)
        return std::nullopt;
    return names;
}
