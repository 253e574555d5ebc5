// The file call thread under a placement: the pump keeps running on the caller's thread, and
// Exit from the pump stops the renames before it undoes them.
#include "engine/filecallthread.h"
#include "engine/filefailure.h"
#include "engine/scratchfolder.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Takes a folder; gives every name in it with the bytes of the file ("folder" for a folder).
std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_directory() ? "folder" : read_file(entry.path());
    return files;
}

TEST(FileCallThread, TheCallerPumpsWhileTheJobRunsAndGetsItsFailure) {
    const auto caller = std::this_thread::get_id();
    std::thread::id worker;
    int pumps = 0;
    bool pumped_elsewhere = false;
    EXPECT_THROW(run_file_calls(
                     [&] {
                         worker = std::this_thread::get_id();
                         std::this_thread::sleep_for(std::chrono::milliseconds(60));
                         throw file_failure("piece", "cannot put in place: I/O error");
                     },
                     [&] {
                         ++pumps;
                         pumped_elsewhere |= std::this_thread::get_id() != caller;
                     }),
                 file_failure);
    EXPECT_NE(worker, caller);
    EXPECT_FALSE(pumped_elsewhere);
    EXPECT_GE(pumps, 5) << "the caller was not pumping while the job ran";
}

// The stand-in for the end of the program after Exit's action, which never returns.
struct program_ended {};

TEST(FileCallThread, ExitFromThePumpWhilePlacingLeavesTheFolderAsItWas) {
    // Enough old files that the renames take many pumps on any disk.
    const temp_folder folder;
    const int count = 900;
    std::vector<fs::path> targets;
    for (int i = 0; i < count; ++i) {
        targets.push_back(folder / ("p." + std::to_string(i)));
        write_file(targets.back(), "old " + std::to_string(i));
    }
    write_file(folder / "source.bin", "source");
    const auto before = folder_bytes(folder.path());
    scratch_folder scratch(folder.path());
    for (int i = 0; i < count; ++i)
        write_file(scratch.entry(i), "new " + std::to_string(i));
    const fs::path scratch_path = scratch.entry(0).parent_path();
    bool ended_while_placing = false;
    std::map<std::string, std::string> at_exit, later;
    EXPECT_THROW(scratch.place(targets, folder / "source.bin",
                               [&] {
                                   if (!fs::exists(scratch_path / "o0"))
                                       return;
                                   ended_while_placing = true;
                                   remove_scratch_folders();
                                   at_exit = folder_bytes(folder.path());
                                   std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                   later = folder_bytes(folder.path());
                                   throw program_ended{};
                               }),
                 program_ended);
    ASSERT_TRUE(ended_while_placing) << "no pump came during the renames";
    EXPECT_TRUE(at_exit == before) << "the folder changed, or a scratch folder is left";
    EXPECT_TRUE(later == before) << "files still moved after Exit had undone the placement";
}

} // namespace
