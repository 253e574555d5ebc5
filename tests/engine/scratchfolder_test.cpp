// The making of a scratch folder: a folder that takes no new folder fails it with the
// system's own reason, also in a slot that an earlier scratch folder has used and given back.
#include "engine/scratchfolder.h"

#include "support/tempfoldertest.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using ScratchFolderMaking = TempFolderTest;

TEST_F(ScratchFolderMaking, AFolderThatTakesNoNewFolderFailsNamingIt) {
    // Made and removed first, so that the next one takes the slot it leaves.
    { const scratch_folder earlier(fs::current_path()); }
    // /proc opens as a folder, and refuses a new one in it even to root.
    const fs::path refusing = "/proc";
    std::error_code refusal;
    ASSERT_FALSE(fs::create_directory(refusing / "vodadu-probe", refusal));
    try {
        const scratch_folder scratch(refusing);
        FAIL() << "a scratch folder was made in " << refusing;
    } catch (const file_failure& failure) {
        EXPECT_EQ(failure.file(), refusing);
        EXPECT_EQ(failure.reason(), "cannot make a scratch folder: " + refusal.message());
    }
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

} // namespace
