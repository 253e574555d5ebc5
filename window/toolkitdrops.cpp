// The rule of which drops choose a file, and their delivery to the window.
#include "window/toolkitdrops.h"
#include "window/toolkit.h"

#include "engine/utf8path.h"

#include <filesystem>
#include <system_error>

namespace toolkit {

std::optional<std::string> dropped_file(const std::vector<dropped_item>& items) {
    if (items.size() != 1 || !items.front())
        return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path_from_utf8(*items.front()), error))
        return std::nullopt;
    return items.front();
}

bool deliver_drop(Window& window, const std::vector<dropped_item>& items) {
    const std::optional<std::string> file = dropped_file(items);
    if (!file)
        return false;
    if (window.on_file_drop)
        window.on_file_drop(*file);
    return true;
}

} // namespace toolkit
