// The file layer's open intents: which of them create a missing file, refuse an existing one
// or a symbolic link, and that none of them cuts a file short.
#include "engine/filehandle.h"

#include "support/files.h"
#include "support/tempfoldertest.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

using FileIntent = TempFolderTest;

// Takes a path and an intent; gives true when the file opens, false when the open fails
// naming the file.
bool opens(const fs::path& path, open_intent intent) {
    try {
        const opened_file file(path, intent);
        return true;
    } catch (const file_failure& failure) {
        EXPECT_EQ(failure.file(), path);
        return false;
    }
}

TEST_F(FileIntent, OpensCreatesAndRefusesAsItsIntentSays) {
    write_file("file", "old bytes");
    // clang-format off
    const struct {
        open_intent intent;
        const char* name;
        bool missing, existing, link;
    } cases[] = {
        {open_intent::read_source,            "read_source",            false, true,  true},
        {open_intent::read_own_file,          "read_own_file",          false, true,  false},
        {open_intent::write_piece,            "write_piece",            true,  true,  false},
        {open_intent::create_scratch_entry,   "create_scratch_entry",   true,  false, false},
        {open_intent::rewrite_scratch_record, "rewrite_scratch_record", false, true,  false},
    };
    // clang-format on
    for (const auto& c : cases) {
        const fs::path missing = std::string("missing-") + c.name;
        EXPECT_EQ(opens(missing, c.intent), c.missing) << c.name;
        EXPECT_EQ(fs::exists(missing), c.missing) << c.name << " creates the file it opens";
        EXPECT_EQ(opens("file", c.intent), c.existing) << c.name;
        EXPECT_EQ(read_file("file"), "old bytes") << c.name;
#ifndef _WIN32
        const fs::path link = std::string("link-") + c.name;
        fs::create_symlink("file", link);
        EXPECT_EQ(opens(link, c.intent), c.link) << c.name;
        EXPECT_EQ(read_file("file"), "old bytes") << c.name;
#endif
    }
}

#ifndef _WIN32
TEST_F(FileIntent, AFolderIsHeldOpenButNoFileInItsPlace) {
    fs::create_directory("folder");
    write_file("file", "old bytes");
    EXPECT_TRUE(opens("folder", open_intent::hold_folder));
    EXPECT_FALSE(opens("file", open_intent::hold_folder));
    EXPECT_FALSE(opens("missing", open_intent::hold_folder));
}
#endif

} // namespace
