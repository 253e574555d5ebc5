// The Win32 file layer where Windows differs from POSIX: UTF-8 names, files told apart by
// their identity rather than their names, binary writes, paths beyond 260 characters, the
// run's scratch folder, its folder lock and its check that the source stayed the same.
#include "engine/filehandle.h"
#include "engine/freespace.h"
#include "engine/scratchfolder.h"
#include "engine/sha256range.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "engine/utf8path.h"
#include "engine/win32/longpath.h"
#include "support/files.h"
#include "support/pumpgaps.h"
#include "support/tempfoldertest.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

using Win32FileLayer = TempFolderTest;

// The name mixes what can go wrong on the way to disk and into a batch file: letters beyond ASCII,
// blanks, an ampersand and a percent sign. The file is made through path_from_utf8 and then split
// under its UTF-8 name.
TEST_F(Win32FileLayer, SplitsASourceWithANonAsciiNameInANonAsciiFolder) {
    const std::string folder = "\xC3\xBCn\xC3\xAF";                 // "ünï"
    const std::string source = folder + "\\caf\xC3\xA9 & 100%.bin"; // "café & 100%.bin"
    fs::create_directory(path_from_utf8(folder));
    const std::string bytes = random_bytes(5000);
    write_file(path_from_utf8(source), bytes);
    // Wide literals go round path_from_utf8, so this fails if the UTF-8 bytes were taken for
    // characters of a code page, when each of these letters would have become two.
    ASSERT_TRUE(fs::exists(fs::path(L"\u00fcn\u00ef") / L"caf\u00e9 & 100%.bin"));

    split_state state;
    const plan_outcome outcome = makeplan({split_mode::number, "", "2", source, "p"}, state);
    ASSERT_TRUE(std::holds_alternative<split_plan>(outcome));
    splitfile(source, "p", std::get<split_plan>(outcome), ".", state, {});
    EXPECT_EQ(join_pieces(".", "p", 2), bytes);
    // Replacement goes by character, not by byte: the two bytes of "é" give one underscore and the
    // blank after it another, hence "caf__&". The ampersand and the percent sign stay in the
    // file's name.
    const std::string batch = read_file("caf__&_100%.bin.bat");
    // Inside the batch the percent sign is doubled, since cmd would take a single one for the
    // start of a variable. The line ends on both sides pin the whole line.
    EXPECT_NE(
        batch.find("\r\ncopy /b p.0 + p.1 \"%vodadu_into%caf__&_100%%.bin.vodadu-join\" /y\r\n"),
        std::string::npos)
        << batch;
}

// The two files hold the same bytes, so equal content must not count as identity, while a hard
// link, another letter case and an absolute path must all lead to the same file. A missing file
// gives false rather than an exception.
TEST_F(Win32FileLayer, TellsFilesApartByIdentityNotByName) {
    write_file("source.bin", "abc");
    write_file("other.bin", "abc");
    fs::create_hard_link("source.bin", "hard.bin");
    EXPECT_TRUE(same_file_at("source.bin", "hard.bin"));
    EXPECT_TRUE(same_file_at("source.bin", "SOURCE.BIN"));
    EXPECT_TRUE(same_file_at("source.bin", fs::current_path() / "source.bin"));
    EXPECT_FALSE(same_file_at("source.bin", "other.bin"));
    EXPECT_FALSE(same_file_at("source.bin", "missing.bin"));
}

TEST_F(Win32FileLayer, WritesBytesAsTheyAreAndReportsLengthAndType) {
    // Each byte here is one that text mode could alter: a bare \n would be written as \r\n, and
    // \x1a would end the reading. The zero byte is added apart because a literal turned into a
    // string ends at its first zero.
    const std::string bytes = "a\nb\r\nc\x1a" + std::string(1, '\0') + "d";
    {
        opened_file file("piece", open_intent::write_piece);
        file.write_all(bytes);
        file.close();
    }
    EXPECT_EQ(read_file("piece"), bytes);
    const opened_file file("piece", open_intent::read_source);
    EXPECT_TRUE(S_ISREG(file.status().st_mode));
    EXPECT_EQ(file.status().st_size, std::int64_t(bytes.size()));
    // NUL opens like a file but is a character device, so this shows that the type comes from the
    // handle and is not simply taken to be a regular file.
    const opened_file device("NUL", open_intent::read_source);
    EXPECT_FALSE(S_ISREG(device.status().st_mode));
}

TEST_F(Win32FileLayer, NamesTheFileAndTheReasonOfAFailure) {
    fs::create_directory("folder");
    try {
        opened_file file("folder", open_intent::write_piece);
        FAIL() << "a folder was opened for writing";
    } catch (const file_failure& failure) {
        EXPECT_EQ(failure.file(), "folder");
        EXPECT_NE(failure.reason().find("cannot open: "), std::string::npos);
        // The reason must be longer than its prefix, which means that some text telling why the
        // opening failed follows it.
        EXPECT_GT(failure.reason().size(), std::string("cannot open: ").size());
    }
}

// Gives the names in the current folder, sorted.
std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("."))
        found.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so without sorting the comparisons with fixed lists
    // could fail by chance.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(Win32FileLayer, ARunPlacesItsFilesAndAppendbatchRewritesTheBatchWhole) {
    const std::string bytes = random_bytes(3000);
    write_file("source.bin", bytes);
    split_state state;
    // Three pieces of 1000 bytes make up the source's 3000. The list of names below is complete,
    // so a scratch folder left behind would fail it as well.
    splitfile("source.bin", "p", plan_of("source.bin", "p", 1000, 3, 3000), ".", state, {});
    EXPECT_EQ(names(), (std::vector<std::string>{"p.0", "p.1", "p.2", "source.bin",
                                                 "source.bin.bat", "source.bin.sh"}));
    EXPECT_EQ(join_pieces(".", "p", 3), bytes);
    // Kept from before appendbatch, so that the comparison after it proves the earlier text
    // unchanged and the new lines added at its end.
    const std::string join_only = read_file("source.bin.bat");
    EXPECT_NE(join_only.find(
                  "\r\ncopy /b p.0 + p.1 + p.2 \"%vodadu_into%source.bin.vodadu-join\" /y\r\n"),
              std::string::npos);
    // The state is all that appendbatch is given, so it must be the one that splitfile has just
    // filled in.
    appendbatch(state);
    // The order of the added lines matters: the joined file's length is compared with 3000 first,
    // and any other length jumps to :stop before a piece is deleted. The batch file deletes itself
    // last, when no line is left to read.
    EXPECT_EQ(read_file("source.bin.bat"),
              join_only +
                  "@for %%F in (\"%vodadu_into%source.bin\") do @set \"vodadu_length=%%~zF\"\r\n"
                  "@if not \"%vodadu_length%\"==\"3000\" goto :stop\r\n"
                  "del p.0\r\ndel p.1\r\ndel p.2\r\nDEL \"source.bin.bat\"\r\n");
}

TEST_F(Win32FileLayer, ARunThatFailsPlacesNothingAndLeavesNoScratchFolder) {
    write_file("source.bin", random_bytes(3000));
    // The folder takes the name of the second piece, not the first, so a run that placed its files
    // without looking at all the names first could leave a p.0 behind.
    fs::create_directory("p.1");
    split_state state;
    try {
        splitfile("source.bin", "p", plan_of("source.bin", "p", 1000, 3, 3000), ".", state, {});
        FAIL() << "a folder was taken as a piece";
    } catch (const severe_failure& failure) {
        EXPECT_EQ(failure.file(), fs::current_path() / "p.1");
        EXPECT_EQ(failure.reason(), "is not a regular file");
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"p.1", "source.bin"}));

    fs::remove("p.1");
    // Now p.2 is a second name of the source itself. It is a regular file, so the check for a
    // folder would let it pass; the run has to see that the piece and the source are one file.
    fs::create_hard_link("source.bin", "p.2");
    EXPECT_THROW(
        splitfile("source.bin", "p", plan_of("source.bin", "p", 1000, 3, 3000), ".", state, {}),
        severe_failure);
    EXPECT_EQ(names(), (std::vector<std::string>{"p.2", "source.bin"}));
}

TEST_F(Win32FileLayer, ASourceChangedDuringTheRunIsSevere) {
    write_file("source.bin", random_bytes(3000));
    split_state state;
    split_reports reports;
    // The pump is called from within the run, which lets the test touch the source between two
    // steps of the split. The flag limits the change to the first call.
    reports.pump = [] {
        static bool changed = false;
        if (!changed) {
            changed = true;
            // Opening for both reading and writing keeps the content, where writing alone would
            // empty the file. One byte at the start is overwritten and the length stays 3000, so
            // the length cannot give the change away.
            std::fstream source("source.bin", std::ios::in | std::ios::out | std::ios::binary);
            source.put('x');
        }
    };
    // The change must show in the last write time, which counts in 100 ns steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    try {
        splitfile("source.bin", "p", plan_of("source.bin", "p", 1000, 3, 3000), ".", state,
                  reports);
        FAIL() << "the changed source was split";
    } catch (const severe_failure& failure) {
        EXPECT_EQ(failure.reason(), "has been changed during the run");
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"source.bin"}));
}

TEST_F(Win32FileLayer, ASecondRunInTheSameFolderAtTheSameTimeIsRefused) {
    write_file("source.bin", random_bytes(3000));
    // The first promise tells that the lock is held, the second tells the thread to let it go.
    // Without the wait for the first, the split could start before the folder is locked.
    std::promise<void> locked, done;
    std::thread other([&] {
        const run_folder_lock lock(fs::current_path());
        locked.set_value();
        done.get_future().wait();
    });
    locked.get_future().wait();
    split_state state;
    try {
        splitfile("source.bin", "p", plan_of("source.bin", "p", 1000, 3, 3000), ".", state, {});
        // Not FAIL, which would return from the test at once: the thread would still be joinable,
        // and destroying it in that state terminates the whole program.
        ADD_FAILURE() << "a second run wrote in a locked folder";
    } catch (const severe_failure& failure) {
        EXPECT_EQ(failure.reason(), "another split is writing in this folder");
    }
    // This has to come before the join, as the thread waits for it while holding the lock. Once
    // joined, the lock is gone and the same split must go through.
    done.set_value();
    other.join();
    splitfile("source.bin", "p", plan_of("source.bin", "p", 1000, 3, 3000), ".", state, {});
    EXPECT_TRUE(fs::exists("source.bin.bat"));
}

TEST_F(Win32FileLayer, HashesJustTheRangeAskedFor) {
    write_file("file", "xxabcyy");
    const opened_file file("file", open_intent::read_source);
    // Smaller than the three bytes of the first range, so that range cannot fit into the buffer at
    // once and the hash has to be carried from one part to the next.
    std::vector<char> buffer(2);
    const std::atomic<bool> stop{false};
    // clang-format off
    const struct { std::int64_t offset, count; const char* digest; } cases[] = {
        {2, 3, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}, // "abc"
        {0, 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}, // ""
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(sha256_of_range(file, c.offset, c.count, buffer, stop), c.digest);
    // The file has 7 bytes and this range would end at 8, so it must fail rather than give the
    // digest of the 2 bytes that are there.
    EXPECT_THROW(sha256_of_range(file, 5, 3, buffer, stop), file_failure);
}

// Takes a path and a length; makes a sparse file of that length, which takes no space.
void make_sparse_file(const fs::path& path, std::int64_t length) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT returns from this helper alone; the test that called it goes on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The file is marked sparse before it gets its length, so that the stretch never written takes
    // no clusters and reads as zeros.
    DWORD returned = 0;
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = length;
    // SetEndOfFile cuts or extends at the file pointer, so the pointer must be moved first; &&
    // keeps that order and skips the second call if the first fails.
    EXPECT_TRUE(::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
    ::CloseHandle(file);
}

TEST_F(Win32FileLayer, RefusesAPlanWhosePiecesTheVolumeCannotHold) {
    const std::optional<folder_disk_space> disk = disk_space_of_folder(fs::current_path());
    ASSERT_TRUE(disk);
    ASSERT_GT(disk->block_bytes, 0);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 3000 & 2999
    // is not.
    EXPECT_EQ(disk->block_bytes & (disk->block_bytes - 1), 0) << disk->block_bytes;
    // The first case relies on this: its pieces add up to 1 TiB, so with that much free the plan
    // would be accepted and the test would fail for no fault of the code.
    ASSERT_LT(disk->free_bytes, std::int64_t(1) << 40) << "the volume must have under 1 TiB free";
    // clang-format off
    const struct { std::int64_t length; const char* pieces; int refusal; const char* needed; } cases[] = {
        {std::int64_t(1) << 40, "2", 16, "needed: 1TB"}, // every piece rounded up to a cluster
        {3000, "3", 0, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The second, short source replaces the long one under the same name, as the helper
        // creates the file anew each time.
        make_sparse_file("source.bin", c.length);
        split_state state;
        const plan_outcome outcome =
            makeplan({split_mode::number, "", c.pieces, "source.bin", "p"}, state);
        if (c.refusal == 0) {
            EXPECT_TRUE(std::holds_alternative<split_plan>(outcome)) << c.length;
            continue;
        }
        const Refusal* refused = std::get_if<Refusal>(&outcome);
        ASSERT_NE(refused, nullptr) << c.length;
        EXPECT_EQ(refused->number, c.refusal);
        EXPECT_NE(refused->message.find(c.needed), std::string::npos) << refused->message;
    }
}

TEST_F(Win32FileLayer, PumpsWithinLongPiecesAndTheirFlushesSoTheWindowNeverWaitsLong) {
    // Two pieces of 256 MiB on the block path, each far longer to copy and flush than the
    // bound.
    constexpr std::int64_t length = std::int64_t(512) << 20;
    // The source takes no space, but its two pieces of 268435456 bytes are still copied and
    // flushed in full length.
    make_sparse_file("source.bin", length);
    // Loose, for a busy machine: the run aims at one pump every 16 ms, and a flush that
    // stopped pumping leaves gaps of half a second here.
    const auto bound = std::chrono::milliseconds(250);
    const auto longest = best_longest_pump_gap(
        [&](const split_reports& reports) {
            split_state state;
            splitfile("source.bin", "p",
                      plan_of("source.bin", "p", length / 2.0, 2, double(length)), ".", state,
                      reports);
            EXPECT_EQ(fs::file_size("p.0") + fs::file_size("p.1"), std::uintmax_t(length));
        },
        bound);
    EXPECT_LT(longest, bound)
        << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
}

// Gives the current folder as Windows has it, however long.
std::wstring current_folder() {
    // Asked with no buffer, Windows gives the size with the closing zero; the second call gives
    // the length without it. For "C:\t" that is 5, then 4, so the resize drops the zero.
    std::wstring folder(::GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(::GetCurrentDirectoryW(DWORD(folder.size()), folder.data()));
    return folder;
}

TEST(Win32LongPath, GivesTheLongFormOfEveryKindOfPath) {
    // Declared before the change of folder so that it is destroyed after it: Windows does not
    // remove a folder that is a process's current one.
    const temp_folder folder;
    const scoped_current_folder current(folder.path());
    const std::wstring here = L"\\\\?\\" + current_folder();
    const std::wstring deep(300, L'd');
    // clang-format off
    const struct { std::wstring path, form; } cases[] = {
        {L"C:\\a\\b.bin",                 L"\\\\?\\C:\\a\\b.bin"},
        {L"C:/a/./x/../b.bin",            L"\\\\?\\C:\\a\\b.bin"},
        {L"C:\\a\\\\b\\",                 L"\\\\?\\C:\\a\\b\\"},
        {L"\\\\server\\share\\a\\b.bin",  L"\\\\?\\UNC\\server\\share\\a\\b.bin"},
        {L"//server/share/a/../b.bin",    L"\\\\?\\UNC\\server\\share\\b.bin"},
        {L"\\\\?\\C:\\a\\..\\b.bin",      L"\\\\?\\C:\\a\\..\\b.bin"},
        {L"\\\\?\\UNC\\server\\share\\b", L"\\\\?\\UNC\\server\\share\\b"},
        {L"\\\\.\\COM1",                  L"\\\\.\\COM1"},
        {L"NUL",                          L"\\\\.\\NUL"},
        {L"p.0",                          here + L"\\p.0"},
        {L"sub/../p.0",                   here + L"\\p.0"},
        {L"",                             L""},
        {deep + L"\\p.0",                 here + L"\\" + deep + L"\\p.0"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(win32_long_path(c.path), c.form) << fs::path(c.path).string();
}

// Takes a path; removes the folder tree there, however deep, by its long form.
void remove_tree(const std::wstring& path) {
    const std::wstring folder = L"\\\\?\\" + path;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two would lead back into the same folder or up into its parent, and
            // the recursion would leave the tree or not end.
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(path + L"\\" + name);
            else
                ::DeleteFileW((folder + L"\\" + name).c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// Takes a folder; gives the names in it, sorted, however long its path.
std::vector<std::string> names_in(const std::wstring& folder) {
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &entry);
    // A folder that is missing or cannot be searched gives an empty list, not a failure.
    if (search == INVALID_HANDLE_VALUE)
        return found;
    // The first entry has already come with the search handle, so it is handled before the next
    // one is asked for.
    do {
        const std::string name = utf8_from_path(entry.cFileName);
        if (name != "." && name != "..")
            found.push_back(name);
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    std::sort(found.begin(), found.end());
    return found;
}

// A run in a folder whose absolute path has a given length, made the current folder.
class DeepFolderRun : public TempFolderTest, public testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        deep = current_folder();
        while (deep.size() < GetParam()) {
            // Each step adds a backslash and a name. From 50 characters to 248, 198 are left: 101
            // are added, then the last 97 as a backslash and 96 letters. Stepping by 100 only
            // above 150 leaves at least 50 for the next step, so the last name is not empty and
            // stays within 255.
            const std::size_t left = GetParam() - deep.size();
            deep += L"\\" + std::wstring(left > 150 ? 100 : left - 1, L'd');
            ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
            if (top.empty())
                top = deep;
        }
        // Catches a temporary folder whose own path is already longer than the length wanted, when
        // the loop adds nothing.
        ASSERT_EQ(deep.size(), GetParam());
        ASSERT_TRUE(::SetCurrentDirectoryW(deep.c_str()));
    }

    // The current folder is changed first because Windows would refuse to remove the deep one
    // while the process is in it. GoogleTest also calls this when an assertion in SetUp has
    // failed.
    void TearDown() override {
        ::SetCurrentDirectoryW(folder.path().c_str());
        remove_tree(top);
    }

    std::wstring deep, top;
};

// Takes a job; runs it, failing and ending the tests when it has not ended after a minute.
void end_within_a_minute(const std::function<void()>& job) {
    std::packaged_task<void()> task(job);
    std::future<void> done = task.get_future();
    // A detached thread, not std::async, whose future would wait in its destructor for the very
    // job that hangs.
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) {
        ADD_FAILURE() << "the run has not ended after a minute";
        // Ends the process without running destructors: the stuck thread still uses the test's
        // variables, so returning from here would pull them away from under it.
        std::_Exit(1);
    }
    // Throws again, in the test's own thread, whatever the job threw.
    done.get();
}

TEST_F(Win32FileLayer, AScratchRemovalEndsPastAFileItCannotRemove) {
    // Held in an optional so that reset can run the destructor at a chosen moment, under the time
    // limit, and the folder can be looked at afterwards.
    std::optional<scratch_folder> scratch(std::in_place, fs::current_path());
    scratch->write_text_entry(0, "held", "a");
    scratch->write_text_entry(1, "free", "b");
    // The paths are copied now, as the object that gives them is gone after the reset.
    const fs::path held = scratch->entry(0), free = scratch->entry(1);
    // Open without delete sharing: neither removed nor moved while this lasts.
    const HANDLE holder =
        ::CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    end_within_a_minute([&] { scratch.reset(); });
    EXPECT_TRUE(fs::exists(held));
    EXPECT_FALSE(fs::exists(free));
    ::CloseHandle(holder);
}

TEST_P(DeepFolderRun, WritesAndReplacesExactPiecesAndLeavesNoScratchFolder) {
    const std::string source = "source.bin";
    // The test reaches its own files by the long form, while the run below is given plain relative
    // names and has to cope with the depth by itself.
    const fs::path source_long = L"\\\\?\\" + deep + L"\\source.bin";
    write_file(source_long, random_bytes(3000, 1));
    split_state state;
    const plan_outcome outcome = makeplan({split_mode::number, "", "3", source, "p"}, state);
    ASSERT_TRUE(std::holds_alternative<split_plan>(outcome));
    // A second run over the first one's files, from a source of the same length.
    const std::string bytes = random_bytes(3000, 2);
    end_within_a_minute([&] {
        splitfile(source, "p", std::get<split_plan>(outcome), ".", state, {});
        appendbatch(state);
        // The new bytes have the length the plan was made for, so the same plan serves both runs;
        // the different content shows whether the old pieces were really replaced.
        write_file(source_long, bytes);
        splitfile(source, "p", std::get<split_plan>(outcome), ".", state, {});
        appendbatch(state);
    });
    EXPECT_EQ(state.folder, fs::path(deep));
    EXPECT_EQ(names_in(deep), (std::vector<std::string>{"p.0", "p.1", "p.2", "source.bin",
                                                        "source.bin.bat", "source.bin.sh"}));
    EXPECT_EQ(join_pieces(L"\\\\?\\" + deep, "p", 3), bytes);
    EXPECT_NE(read_file(L"\\\\?\\" + deep + L"\\source.bin.bat").find("\r\ndel p.2\r\n"),
              std::string::npos);
    // The volume's facts that the plan asks for, found from a folder of any depth.
    EXPECT_EQ(longest_file_name_in(deep), 255);
    EXPECT_TRUE(disk_space_of_folder(deep));
}

// Beside the limit: the scratch folder's path alone is longer than 260 characters; beyond it:
// the folder's own.
INSTANTIATE_TEST_SUITE_P(Lengths, DeepFolderRun, testing::Values(248, 264));

} // namespace
