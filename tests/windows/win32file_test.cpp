// The Win32 file layer where Windows differs from POSIX: UTF-8 names, files told apart by
// their identity rather than their names, and binary writes.
#include "engine/filehandle.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "engine/utf8path.h"
#include "support/files.h"
#include "support/tempfoldertest.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Win32FileLayer = TempFolderTest;

// makeplan must run first: it fills the state from which splitfile takes the piece size, the piece
// count and the file length. The pieces are then joined and compared with the source's bytes.
TEST_F(Win32FileLayer, SplitsASourceWithANonAsciiNameInANonAsciiFolder) {
    const std::string folder = "\xC3\xBCn\xC3\xAF";                 // "ünï"
    const std::string source = folder + "\\caf\xC3\xA9 & 100%.bin"; // "café & 100%.bin"
    fs::create_directory(path_from_utf8(folder));
    const std::string bytes = randombytes(5000);
    writefile(path_from_utf8(source), bytes);
    // The wide literals name the file without path_from_utf8, so a wrong conversion there cannot
    // confirm itself.
    ASSERT_TRUE(fs::exists(fs::path(L"\u00fcn\u00ef") / L"caf\u00e9 & 100%.bin"));

    SplitState state;
    const PlanOutcome outcome = makeplan({SplitMode::number, "", "2", source, "p"}, state);
    ASSERT_TRUE(std::holds_alternative<SplitPlan>(outcome));
    splitfile(source, "p", state.partsize, state.partcount, state.filesize, state, {});
    EXPECT_EQ(joinpieces(".", "p", 2), bytes);
    // The two UTF-8 bytes of é become two underscores and the space becomes one. Inside the batch
    // text % is doubled, because a single % would be read as the start of a variable.
    EXPECT_EQ(readfile("caf__&_100%.bin.bat"), "copy /b p.0 + p.1 \"caf__&_100%%.bin\"\r\n");
}

TEST_F(Win32FileLayer, TellsFilesApartByIdentityNotByName) {
    writefile("source.bin", "abc");
    writefile("other.bin", "abc");
    // A hard link is a second name for the same file, while other.bin holds equal bytes in a file
    // of its own, so comparing contents would not tell them apart.
    fs::create_hard_link("source.bin", "hard.bin");
    EXPECT_TRUE(same_file_at("source.bin", "hard.bin"));
    EXPECT_TRUE(same_file_at("source.bin", "SOURCE.BIN"));
    EXPECT_TRUE(same_file_at("source.bin", fs::current_path() / "source.bin"));
    EXPECT_FALSE(same_file_at("source.bin", "other.bin"));
    EXPECT_FALSE(same_file_at("source.bin", "missing.bin"));
}

TEST_F(Win32FileLayer, WritesBytesAsTheyAreAndReportsLengthAndType) {
    // Text mode would write \n as \r\n and stop reading at \x1a. The NUL is added as a std::string
    // because a plain literal would be cut off at it.
    const std::string bytes = "a\nb\r\nc\x1a" + std::string(1, '\0') + "d";
    {
        FileHandle file("piece", O_WRONLY | O_CREAT);
        file.writeall(bytes);
        file.close();
    }
    EXPECT_EQ(readfile("piece"), bytes);
    const FileHandle file("piece", O_RDONLY);
    EXPECT_TRUE(S_ISREG(file.status().st_mode));
    EXPECT_EQ(file.status().st_size, std::int64_t(bytes.size()));
    // The null device opens like a file but is not a regular one.
    const FileHandle device("NUL", O_RDONLY);
    EXPECT_FALSE(S_ISREG(device.status().st_mode));
}

TEST_F(Win32FileLayer, NamesTheFileAndTheReasonOfAFailure) {
    fs::create_directory("folder");
    try {
        FileHandle file("folder", O_WRONLY | O_CREAT);
        FAIL() << "a folder was opened for writing";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.file(), "folder");
        EXPECT_NE(failure.reason().find("cannot open: "), std::string::npos);
        // A text longer than the prefix means that a reason follows it.
        EXPECT_GT(failure.reason().size(), std::string("cannot open: ").size());
    }
}

} // namespace
