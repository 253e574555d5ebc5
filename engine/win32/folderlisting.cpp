// Windows mechanism only: a folder's names, read through the standard library in UTF-16.
#include "engine/folderlisting_system.h"

#include "engine/utf8path.h"

#include <system_error>

// Steps through the folder with error codes and gives either the complete list or nothing; an
// empty folder gives an empty list, not nullopt.
std::optional<std::vector<std::string>> read_folder_names(const std::filesystem::path& folder,
                                                          const std::function<void()>& between) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (const std::filesystem::directory_iterator end; !error && entries != end;
         entries.increment(error)) {
        names.push_back(utf8_from_path(entries->path().filename()));
        if (between)
            between();
    }
    // A failed step also ends the loop, so this check keeps a partly read list from passing as
    // whole.
    if (error)
        return std::nullopt;
    return names;
}
