// Which drops choose a file, whichever backend delivers them: the one item, naming a
// regular file; nothing else.
#include "engine/utf8path.h"
#include "support/files.h"
#include "support/tempfolder.h"
#include "window/toolkitdrops.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using toolkit::dropped_file;
using toolkit::dropped_item;

// Runs dropped_file over a table of drops, each a list of items in which nullopt stands for
// something without a file path, and checks whether a file is chosen and which. The files, the
// folder and, on POSIX systems, the links and the pipe are made first, so that an item is refused
// for its kind and not for being absent. Only the "missing" path is left without a file on
// purpose.
TEST(WindowDrops, OnlyOneItemNamingARegularFileChoosesIt) {
    temp_folder folder;
    write_file(folder / "film.avi", "frames");
    write_file(folder / "other.bin", "more");
    std::filesystem::create_directory(folder / "folder");
    const std::string film = utf8_from_path(folder / "film.avi");
    const std::string other = utf8_from_path(folder / "other.bin");
    const std::string subfolder = utf8_from_path(folder / "folder");
    const std::string missing = utf8_from_path(folder / "none.bin");
    // clang-format off
    struct drop_case { const char* what; std::vector<dropped_item> items; bool chooses; };
    std::vector<drop_case> cases = {
        {"one file",              {film},               true},
        {"nothing",               {},                   false},
        {"two files",             {film, other},        false},
        {"a file twice",          {film, film},         false},
        {"a folder",              {subfolder},          false},
        {"a missing file",        {missing},            false},
        {"a web address",         {std::nullopt},       false},
        {"a file and an address", {film, std::nullopt}, false},
    };
    // clang-format on
#ifndef _WIN32
    // The file kinds of POSIX systems: a link counts as what it points to.
    std::filesystem::create_symlink(folder / "film.avi", folder / "link.avi");
    std::filesystem::create_directory_symlink(folder / "folder", folder / "link");
    // Asserted because without the pipe its case would still pass, merely as a missing file.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // The expected result is the link's own path, not that of film.avi behind it.
    cases.push_back({"a link to a file", {utf8_from_path(folder / "link.avi")}, true});
    cases.push_back({"a link to a folder", {utf8_from_path(folder / "link")}, false});
    cases.push_back({"a named pipe", {utf8_from_path(folder / "pipe")}, false});
#endif
    for (const drop_case& each : cases) {
        SCOPED_TRACE(each.what);
        const std::optional<std::string> chosen = dropped_file(each.items);
        // Has to stop the test on a mismatch, since the next check dereferences chosen, which is
        // undefined when it is empty.
        ASSERT_EQ(chosen.has_value(), each.chooses);
        if (each.chooses) {
            EXPECT_EQ(*chosen, *each.items.front());
        }
    }
}
