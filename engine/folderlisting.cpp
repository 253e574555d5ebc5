// The reading of a folder's names and the rule for which names it tells.
#include "engine/folderlisting.h"

#include "engine/folderlisting_system.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Takes a file name; gives it with ASCII letters in lower case, as a file system that ignores
// case compares it.
std::string folded_name(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// Takes a file name; gives true when a listing of its folder tells whether it is there: a
// name of ASCII bytes that no system reads as another (Windows drops a trailing dot or
// space and answers to short names with "~"). Another, such as one that a file system
// compares in another case of its letters or in another Unicode form, is queried.
bool listing_tells(const std::string& name) {
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '~';
    });
    return ascii && !name.empty() && name.back() != '.' && name.back() != ' ';
}

} // namespace

folder_listing::folder_listing(const fs::path& folder, const std::function<void()>& between) {
    std::optional<std::vector<std::string>> names =
        read_folder_names(folder.empty() ? fs::path(".") : folder, between);
    if (!names)
        return;
    names_ = std::move(*names);
    std::unordered_set<std::string> folded;
    folded.reserve(names_.size());
    for (const std::string& name : names_)
        folded.insert(folded_name(name));
    folded_ = std::move(folded);
}

bool folder_listing::may_hold(const std::string& name) const {
    return !folded_ || !listing_tells(name) || folded_->contains(folded_name(name));
}
