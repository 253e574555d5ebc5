// Exit and the close box during a split end the program at once and leave nothing of the run
// behind: no scratch folder, no piece.
#include "../window/splitfixture.h"

#include <windows.h>

namespace fs = std::filesystem;
using namespace toolkit;

namespace {

// A death test's child runs the test anew in a temporary folder of its own; it works in the
// parent's instead, named by the environment it inherits, so that the parent sees what the
// child left; the parent takes the variable away again after the child. Takes the test's own
// folder; gives the one to work in.
constexpr const wchar_t* folder_variable = L"VODADU_TEST_END_FOLDER";

fs::path folder_of_parent(const fs::path& own) {
    std::wstring inherited(MAX_PATH, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(folder_variable, inherited.data(), MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return inherited.substr(0, length);
    ::SetEnvironmentVariableW(folder_variable, own.c_str());
    return own;
}

// Takes a folder; gives true when a scratch folder in it holds an entry.
bool scratch_entry_in(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("vodadu-") && entry.is_directory() &&
            !fs::is_empty(entry.path()))
            return true;
    return false;
}

struct Ending {
    const char* name;
    void (*end)(const frmmain& window);
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class EndDuringARun : public SplitTest, public testing::WithParamInterface<Ending> {};

TEST_P(EndDuringARun, LeavesNoScratchFolderAndNoPiece) {
    const fs::path here = folder_of_parent(folder.path());
    const scoped_current_folder inside(here);
    write_file(here / "src.bin", random_bytes(3000000));
    settings(utf8_from_path(here / "src.bin"), "part", "1000");
    script.message_answers = {answer_yes};
    window.pump_frame_length = std::chrono::milliseconds(0);
    // Once the first piece is being written, its file open.
    script.when_pumped = [this, here] {
        if (scratch_entry_in(here))
            GetParam().end(window);
    };
    EXPECT_EXIT(click_split(), testing::ExitedWithCode(0), "");
    ::SetEnvironmentVariableW(folder_variable, nullptr);
    EXPECT_EQ(file_names(), std::vector<std::string>{"src.bin"});
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndDuringARun,
    testing::Values(Ending{"Exit", [](const frmmain& w) { window_input::click(w.cmdexit); }},
                    Ending{"CloseBox",
                           [](const frmmain& w) { window_input::close_window(w.form); }}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
