// Hostile names for the source and the pieces: each is refused up front, or gives a batch
// file that Wine's cmd runs to join exactly the source, creating no other file.
#include "engine/splitplan.h"
#include "engine/splitrun.h"

#include "support/files.h"
#include "support/tempfolder.h"
#include "support/winecmd.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

struct name_case {
    const char* what;
    std::string source;         // the source's file name
    std::string pieces;         // the pieces path
    std::string joined;         // the join target's name, or empty when refused
    int refusal = 0;            // the refusal's number when refused
    int count = 2;              // the number of pieces
    bool beside_pieces = false; // the source lies in the run folder itself
};

// The longest join line: 200 pieces of a 34-character base make "copy /b " (8) + 200 names
// of 35 characters and their numbers (7000 + 490) + 199 times " + " (597) + " " (1), and the
// temporary file's quoted name in the folder variable (27 and the target's) + " /y" (3), so
// that a target of 65 characters gives exactly 8191 characters.
const std::string long_base(34, 'b');
const std::string long_target = std::string(61, 't') + ".bin";

const name_case cases[] = {
    {"blanks", "my  file .bin", "C:\\out\\my part", "my__file_.bin"},
    {"% ! ^", "100% sure!^x.bin", "p%OS%!a^", "100%_sure_^x.bin"},
    {"expansions", "%COMSPEC%%~dp0.bin", "%%~f0%", "%COMSPEC%%~dp0.bin"},
    {"& ( ) ; , = + '", "a&b (c);d,e=f+g'h.bin", "q&(r);s,t=u+v'", "a&b_(c);d,e=f+g'h.bin"},
    {"quote and redirection", "x\"&echo>PWNED&\".zip", "y\"&echo>PWNED&\"", "x_&echo_PWNED&_.zip"},
    {"command after &", "&echo PWNED&.zip", "&echo PWNED&", "&echo_PWNED&.zip"},
    {"non-ASCII",
     "donn\xC3\xA9"
     "es \xC3\xA9t\xC3\xA9.bin",
     "pi\xC3\xA8"
     "ce\xE6\x97\xA5\xE6\x9C\xAC",
     "donn_es__t_.bin"},
    {"CR LF TAB", "a\rb\nc\td.bin", "p\r\nq", "a_b_c_d.bin"},
    {"\" < > | ? * :", "a\"b<c>d|e?f*g:h.bin", "<p>|q?*:", "a_b_c_d_e_f_g_h.bin"},
    {"all _", "   ", "???", "___"},
    {"empty piece base", "x.bin", "C:\\out\\", "x.bin"},
    {"longest join line", long_target, long_base, long_target, 0, 200},
    {"one character more", "t" + long_target, long_base, "", 13, 200},
    {"source is a piece", "p.1", "p", "", 12, 2, true},
    {"target is a piece", "P.0", "p", "", 12},
    {"trailing dot", "part.0.", "part", "", 14},
    {"only dots", "...", "p", "", 14},
    {"two trailing dots", "x..", "p", "", 14},
    {"device source", "aux.c", "p", "", 14},
    {"device pieces", "x.bin", "CoN", "", 14},
    {"device pieces with extension", "x.bin", "lpt9.txt", "", 14},
    {"batch name too long", std::string(252, 's'), "p", "", 15},
    {"eleventh piece name too long", "x.bin", std::string(253, 'b'), "", 15, 11},
};

// Takes a case's index; gives the bytes of its source.
std::string source_bytes(std::size_t i) {
    return random_bytes(100 * static_cast<std::size_t>(cases[i].count), static_cast<unsigned>(i));
}

class HostileNames : public ::testing::Test {
protected:
    temp_folder root;
    std::set<std::string> expected; // every file and folder that may be under root at the end

    // Takes a case's index; gives its run folder and the folder of its source.
    fs::path run_folder(std::size_t i) const { return root / ("case" + std::to_string(i)); }
    fs::path source_folder(std::size_t i) const {
        return cases[i].beside_pieces ? run_folder(i) : root / ("in" + std::to_string(i));
    }

    // Takes a case's index; makes its source and plans and splits it in its run folder as the
    // window does, delete lines included. Gives the batch file to run, or nothing when the
    // plan is refused as the case expects.
    std::optional<batch_call> split_case(std::size_t i) {
        const name_case& c = cases[i];
        fs::create_directories(run_folder(i));
        fs::create_directories(source_folder(i));
        const fs::path source = source_folder(i) / c.source;
        write_file(source, source_bytes(i));
        expected.insert({run_folder(i).filename().string(), source_folder(i).filename().string(),
                         fs::relative(source, root.path()).string()});
        const scoped_current_folder current(run_folder(i));
        split_state state;
        const plan_outcome outcome = makeplan(
            {split_mode::number, "", std::to_string(c.count), source.string(), c.pieces}, state);
        if (c.refusal != 0) {
            const auto* refused = std::get_if<Refusal>(&outcome);
            EXPECT_TRUE(refused != nullptr && refused->number == c.refusal);
            return std::nullopt;
        }
        EXPECT_TRUE(std::holds_alternative<split_plan>(outcome));
        splitfile(source.string(), c.pieces, std::get<split_plan>(outcome), ".", state, {});
        appendbatch(state);
        EXPECT_EQ(state.basename, c.joined);
        expected.insert(run_folder(i).filename().string() + "/" + c.joined);
        // The batch file leaves the join script for POSIX shells alone.
        expected.insert(run_folder(i).filename().string() + "/" + c.joined + ".sh");
        if (c.joined == long_target) {
            const std::string batch = read_file(run_folder(i) / (long_target + ".bat"));
            const std::size_t copy = batch.find("\r\ncopy /b ") + 2;
            EXPECT_EQ(batch.find("\r\n", copy) - copy, 8191u)
                << "the longest join line is not that long";
        }
        return batch_call{run_folder(i), state.basename + ".bat"};
    }
};

// Takes a folder; gives every file and folder under it, as paths relative to it.
std::set<std::string> tree(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

TEST_F(HostileNames, AreRefusedOrJoinExactlyTheSourceWithNothingElseCreated) {
    std::vector<batch_call> calls;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        if (const std::optional<batch_call> call = split_case(i))
            calls.push_back(*call);
    }
    const batch_run run = run_batches(calls);
    EXPECT_EQ(tree(root.path()), expected) << run.output;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_TRUE(read_file(source_folder(i) / cases[i].source) == source_bytes(i))
            << "source changed";
        const fs::path joined = run_folder(i) / cases[i].joined;
        if (cases[i].refusal == 0 && fs::exists(joined)) {
            EXPECT_TRUE(read_file(joined) == source_bytes(i)) << "joined file differs\n"
                                                              << run.output;
        }
    }
}

} // namespace
