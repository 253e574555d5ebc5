// One application object for the whole test program, on the offscreen platform.
#include "window/qt/application.h"

#include <QByteArray>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Death tests start the program anew rather than fork a process that has Qt running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    const toolkit::qt::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
