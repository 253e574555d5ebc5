// Exit and every close request end the program at once, without a question.
#include "windowfixture.h"

#include <QCloseEvent>

TEST_F(WindowTest, ExitEndsTheProgram) {
    EXPECT_EXIT(QTest::mouseClick(button("cmdexit"), Qt::LeftButton), testing::ExitedWithCode(0),
                "");
}

TEST_F(WindowTest, CloseRequestEndsTheProgram) {
    EXPECT_EXIT(window->close(), testing::ExitedWithCode(0), "");
}

TEST_F(WindowTest, SpontaneousCloseFromTheSystemEndsTheProgram) {
    EXPECT_EXIT(
        {
            QCloseEvent event;
            QCoreApplication::sendEvent(window.get(), &event);
        },
        testing::ExitedWithCode(0), "");
}
