// The placement of a run's files on Windows: an old piece that cannot be replaced (read-only,
// or held open by another program without delete sharing) is found before anything moves,
// and the folder stays exactly as it was.
#include "engine/splitplan.h"
#include "engine/splitrun.h"
#include "support/files.h"
#include "support/tempfoldertest.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// Gives every name in the current folder with the bytes of its file.
std::map<std::string, std::string> folder_bytes() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator("."))
        files[entry.path().filename().string()] = read_file(entry.path());
    return files;
}

// Gives the tests' small program that holds a file open, built beside this one.
fs::path holdopen_program() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(std::wstring(self, length)).parent_path() / L"holdopen.exe";
}

// A piece held open by the tests' small program, which lets nobody remove or rename it, for
// as long as the object lives.
class held_open {
public:
    explicit held_open(const fs::path& file) : signal_(fs::absolute("..") / "held") {
        std::wstring command = L"\"" + holdopen_program().wstring() + L"\" \"" +
                               fs::absolute(file).wstring() + L"\" \"" + signal_.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_))
            throw std::runtime_error("cannot start the holding program");
        for (int i = 0; i < 1000 && !fs::exists(signal_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fs::exists(signal_))
            throw std::runtime_error("the holding program never held the file");
    }
    held_open(const held_open&) = delete;
    held_open& operator=(const held_open&) = delete;
    ~held_open() {
        std::error_code ignored;
        fs::remove(signal_, ignored);
        ::WaitForSingleObject(process_.hProcess, 10000);
        ::CloseHandle(process_.hProcess);
        ::CloseHandle(process_.hThread);
    }

private:
    fs::path signal_;
    PROCESS_INFORMATION process_{};
};

class Win32Placement : public TempFolderTest {
protected:
    split_state state;

    // An earlier run: a.bin in three pieces with its delete lines; then b.bin, cut into the
    // same piece names by the run under test.
    void SetUp() override {
        write_file("a.bin", random_bytes(3000, 1));
        splitfile("a.bin", "p", plan_of("a.bin", "p", 1000, 3, 3000), ".", state, {});
        appendbatch(state);
        write_file("b.bin", random_bytes(3000, 2));
    }

    // Takes the piece that cannot be replaced; runs the split of b.bin and checks that it
    // fails naming that piece with the folder exactly as before.
    void expect_folder_kept(const char* piece, const std::string& reason) {
        const auto before = folder_bytes();
        try {
            splitfile("b.bin", "p", plan_of("b.bin", "p", 1000, 3, 3000), ".", state, {});
            ADD_FAILURE() << "the run replaced " << piece;
        } catch (const severe_failure& failure) {
            EXPECT_EQ(failure.file(), fs::current_path() / piece);
            EXPECT_TRUE(failure.reason().starts_with(reason)) << failure.reason();
        }
        EXPECT_TRUE(folder_bytes() == before);
    }
};

TEST_F(Win32Placement, AReadOnlyOldPieceLeavesTheFolderAsItWas) {
    ASSERT_TRUE(::SetFileAttributesW(L"p.2", FILE_ATTRIBUTE_READONLY));
    expect_folder_kept("p.2", "cannot replace: the file is read-only");
    ::SetFileAttributesW(L"p.2", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32Placement, AnOldPieceHeldOpenByAnotherProgramLeavesTheFolderAsItWas) {
    {
        const held_open held("p.1");
        expect_folder_kept("p.1", "cannot replace: ");
    }
    // Let go, the same piece is replaced.
    splitfile("b.bin", "p", plan_of("b.bin", "p", 1000, 3, 3000), ".", state, {});
    EXPECT_EQ(join_pieces(".", "p", 3), read_file("b.bin"));
}

TEST_F(Win32Placement, TheNextRunFinishesOrUndoesWhatAnEndedRunLeft) {
    // Scratch folders as a run ended during its placement leaves them: each with two old
    // pieces aside and its new p.0 in place; the one that was placing is completed, the other
    // one (whose record says the old files were still being moved aside) undone.
    const std::string old0 = read_file("p.0"), old1 = read_file("p.1");
    for (const bool placing : {true, false}) {
        SCOPED_TRACE(placing ? "placing" : "moving aside");
        const fs::path scratch = placing ? "vodadu-abc123.tmp" : "vodadu-def456.tmp";
        fs::create_directory(scratch);
        write_file(scratch / "record", std::string("vodadu scratch record\n") +
                                           (placing ? "P" : "A") + "\np.0\np.1\nend\n");
        fs::rename("p.0", scratch / "o0");
        fs::rename("p.1", scratch / "o1");
        write_file("p.0", "new 0");
        write_file(scratch / "1", "new 1");
        write_file("c.bin", random_bytes(3000, 3));
        splitfile("c.bin", "q", plan_of("c.bin", "q", 1000, 3, 3000), ".", state, {});
        EXPECT_EQ(read_file("p.0"), placing ? "new 0" : old0);
        EXPECT_EQ(read_file("p.1"), placing ? "new 1" : old1);
        EXPECT_FALSE(fs::exists(scratch));
        write_file("p.0", old0);
        write_file("p.1", old1);
    }
}

} // namespace
