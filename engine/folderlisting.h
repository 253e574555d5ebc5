// One reading of a folder's names, which tells of many names at once whether they may be there.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// The names a folder held when it was read. A name that the listing cannot match by its bytes
// alone (one a file system may compare in another case or Unicode form, or that Windows reads
// as another) is never told missing, so that a caller queries it as it would without the
// listing; nor is any name when the folder could not be read.
class folder_listing {
public:
    // Takes a folder (empty: the current one) and a call made between two names (maybe
    // empty): a folder of many files on a share takes a while. Reads its names; a failure to
    // read it leaves a listing that tells nothing.
    folder_listing(const std::filesystem::path& folder, const std::function<void()>& between);

    // Takes a file name; gives false only when the folder held no file of that name.
    bool may_hold(const std::string& name) const;

    // Gives the names read, as they stand, in the folder's order (none when it could not be
    // read).
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
    std::optional<std::unordered_set<std::string>> folded_;
};
