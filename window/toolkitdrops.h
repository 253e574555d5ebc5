// Which drops on the window choose a file: the rule both backends leave to the neutral part,
// delivering only what a drag or a drop carries.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace toolkit {

class Window;

// One item of a drag or a drop: the full path (UTF-8) of the local file or folder it names,
// or nothing for an address that names none (a web address).
using dropped_item = std::optional<std::string>;

// Takes what a drag or a drop carries; gives the path of the file that dropping it chooses:
// its one item, naming a regular file (or a link to one). Several items, a folder, a
// missing file or a web address choose nothing.
std::optional<std::string> dropped_file(const std::vector<dropped_item>& items);

// Takes the window and what a drop on it carried; when that chooses a file, hands its path
// to the window's on_file_drop. Gives whether the drop chose a file.
bool deliver_drop(Window& window, const std::vector<dropped_item>& items);

} // namespace toolkit
