// The join batch files run by a real command interpreter, Wine's cmd.
#include "engine/splitplan.h"
#include "engine/splitrun.h"

#include "support/files.h"
#include "support/tempfoldertest.h"
#include "support/winecmd.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Splits freshly made files into pieces and lets a real command interpreter run the batch file
// that comes with them, then looks at what is left on disk. The split method writes the source,
// plans, cuts the pieces and adds the delete lines, leaving its results in the shared state;
// piecenames and the tests read that state, so it describes the latest split only. One test wants
// the bytes back and the pieces gone, the other wants a damaged set of pieces kept.
class JoinBatch : public TempFolderTest {
protected:
    SplitState state;

    // Splits in/<sourcename> (made of the given bytes) as the window does, delete lines
    // included, and gives the name of the batch file.
    std::string split(const std::string& sourcename, SplitSettings settings,
                      const std::string& bytes) {
        fs::create_directories("in");
        settings.sourcepath = "in/" + sourcename;
        writefile(settings.sourcepath, bytes);
        // The plan comes first because splitfile takes its part size, part count and file size
        // from the state.
        const PlanOutcome outcome = makeplan(settings, state);
        if (!std::holds_alternative<SplitPlan>(outcome))
            throw std::runtime_error("no plan for " + sourcename);
        splitfile(settings.sourcepath, settings.piecespath, state.partsize, state.partcount,
                  state.filesize, state, {});
        appendbatch(state);
        return state.basename + ".bat";
    }

    std::vector<std::string> piecenames() const {
        std::vector<std::string> names;
        for (int i = 0; i < static_cast<int>(state.partcount); ++i)
            names.push_back(state.piecename + "." + std::to_string(i));
        return names;
    }
};

TEST_F(JoinBatch, JoinsThePiecesAndDeletesThemAndItself) {
    // The joined name can differ from the source's: a space and an accented letter each become one
    // underscore, while & and % stay.
    const struct {
        const char* sourcename;
        SplitSettings settings;
        std::size_t length;
        const char* joined;
    } cases[] = {
        {"data file.bin",
         {SplitMode::number, "", "3", "", "C:\\out\\my part"},
         5000,
         "data_file.bin"},
        {"R&D 100%.zip", {SplitMode::number, "", "2", "", "R&D 100%"}, 1000, "R&D_100%.zip"},
        {"donn\xC3\xA9"
         "es \xC3\xA9t\xC3\xA9.bin",
         {SplitMode::size, "1", "", "",
          "pi\xC3\xA8"
          "ce"},
         3000,
         "donn_es__t_.bin"},
        {"report (1) v2,final;x=y^z!'.zip",
         {SplitMode::number, "", "2", "", "r (1);x"},
         300,
         "report_(1)_v2,final;x=y^z!'.zip"},
        {"two.bin", {SplitMode::number, "", "2", "", "two"}, 300, "two.bin"},
        {"many.bin", {SplitMode::number, "", "200", "", "many"}, 200 * 150 + 7, "many.bin"},
        {"blocks.bin", {SplitMode::size, "100", "", "", "blocks"}, 350000, "blocks.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sourcename);
        const std::string bytes = randombytes(c.length);
        const std::string batch = split(c.sourcename, c.settings, bytes);
        const BatchRun run = runbatch(folder.path(), batch);
        EXPECT_EQ(run.exitcode, 0) << run.output;
        EXPECT_EQ(readfile(c.joined), bytes) << run.output;
        for (const std::string& piece : piecenames())
            EXPECT_FALSE(fs::exists(piece)) << piece;
        EXPECT_FALSE(fs::exists(batch));
        // All cases share one folder, so the joined file goes before the next case.
        fs::remove(c.joined);
    }
}

TEST_F(JoinBatch, KeepsEveryPieceWhenOneIsMissingOrShort) {
    const std::string bytes = randombytes(4000);
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing piece" : "short piece");
        const std::string batch = split("source.bin", {SplitMode::number, "", "4", "", "p"}, bytes);
        // 4000 bytes in 4 pieces make 1000 each, so 999 is one byte short.
        if (missing)
            fs::remove("p.1");
        else
            fs::resize_file("p.1", 999);
        runbatch(folder.path(), batch);
        // Only a p.1 that the test itself removed may be absent; a short p.1 must still be there.
        for (const std::string& piece : piecenames())
            EXPECT_EQ(fs::exists(piece), piece != "p.1" || !missing) << piece;
        EXPECT_TRUE(fs::exists(batch));
        // A partly joined file is tolerated, but not one of the full 4000 bytes; an absent file
        // counts as 0.
        EXPECT_NE(fs::exists("source.bin") ? fs::file_size("source.bin") : 0, bytes.size());
        fs::remove("source.bin");
    }
}

} // namespace
