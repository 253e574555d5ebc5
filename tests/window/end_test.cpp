// Exit and every close request end the program at once, without a question.
#include "windowfixture.h"

TEST_F(WindowTest, ExitEndsTheProgram) {
    EXPECT_EXIT(window_input::click(window.cmdexit), testing::ExitedWithCode(0), "");
}

TEST_F(WindowTest, CloseRequestEndsTheProgram) {
    EXPECT_EXIT(window_input::close_window(window.form), testing::ExitedWithCode(0), "");
}
