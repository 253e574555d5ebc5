// The delete lines against a file-size limit, which only POSIX systems set per process.
#include "splitfixture.h"

#include "window/toolkitdialogs.h"

#include <csignal>
#include <sys/resource.h>

using namespace toolkit;

TEST_F(SplitTest, DeleteLinesThatCannotBeWrittenWholeLeaveTheOneLineBatch) {
    const std::string source = makesource("src.bin", 5000);
    settings(source, "part", "2");
    script.messageanswers = {answeryes, answerok, answeryes};
    // A file-size limit that the one-line batch file is within and the whole one is not.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto oldxfsz = std::signal(SIGXFSZ, SIG_IGN);
    std::string oneline;
    script.whenasked = [&](const MessageAsked& asked) {
        if (asked.title != "Vodadu - Option")
            return;
        oneline = readfile(folder / "src.bin.bat");
        struct rlimit small = limit;
        small.rlim_cur = oneline.size() + 20;
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    clicksplit();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldxfsz);
    ASSERT_EQ(script.messages.size(), 4u);
    EXPECT_EQ(script.messages[1].title, "Vodadu - File Splitted");
    EXPECT_EQ(script.messages[3].title, "Vodadu - Error");
    EXPECT_EQ(script.messages[3].prompt,
              "File '" + source + "' not found or some unexpected error.");
    EXPECT_NE(oneline.find("\r\ncopy /b part.0 + part.1 + part.2 "
                           "\"%vodadu_into%src.bin.vodadu-join\" /y\r\n"),
              std::string::npos)
        << oneline;
    EXPECT_TRUE(oneline.ends_with("\r\n@echo Joined 3 pieces into \"%vodadu_into%src.bin\".\r\n"))
        << oneline;
    EXPECT_EQ(readfile(folder / "src.bin.bat"), oneline);
    EXPECT_EQ(filenames(), (std::vector<std::string>{"part.0", "part.1", "part.2", "src.bin",
                                                     "src.bin.bat", "src.bin.sh"}));
    EXPECT_EQ(window.openfile.text(), source);
}
