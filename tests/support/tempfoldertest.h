#pragma once

#include "support/tempfolder.h"

#include <gtest/gtest.h>

// A test that runs in a fresh temporary folder, made the current folder for its duration.
class TempFolderTest : public ::testing::Test {
protected:
    temp_folder folder;
    scoped_current_folder current{folder.path()};
};
