// The run's copies closing the pieces they keep: a close that fails still fails the flush.
#include "engine/copyrun.h"
#include "engine/filefailure.h"

#include "support/tempfoldertest.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

class CopyRun : public TempFolderTest {};

// Every piece after the first is closed away from the run's thread once its bytes are on
// their way; a close that reports a failure (a late write error) must fail the flush, named
// by that piece, before the run could put anything in place.
TEST_F(CopyRun, AFailedCloseOfAPieceAlreadyHandedOnFailsTheFlush) {
    copy_run_context run;
    opened_file first("p.0", open_intent::write_piece);
    first.write_all("first");
    run.keep_piece(std::move(first), 5);
    opened_file second("p.1", open_intent::write_piece);
    second.write_all("second");
    // Closed beneath the handle: the run's own close of it then fails (EBADF). No file is
    // opened before that close, so the number is not handed to another file meanwhile.
    ASSERT_EQ(::close(second.descriptor()), 0);
    run.keep_piece(std::move(second), 6);
    try {
        run.flush_pieces();
        ADD_FAILURE() << "the flush did not fail";
    } catch (const file_failure& failure) {
        EXPECT_EQ(failure.file().filename(), "p.1");
        EXPECT_NE(failure.reason().find("close"), std::string::npos) << failure.reason();
    }
}

} // namespace
