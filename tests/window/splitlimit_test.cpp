// The delete lines against a file-size limit, which only POSIX systems set per process.
#include "splitfixture.h"

#include "window/toolkitdialogs.h"

#include <csignal>
#include <sys/resource.h>

using namespace toolkit;

// Adding the delete lines must be all or nothing: if they do not fit, the batch file stays as it
// was.
TEST_F(SplitTest, DeleteLinesThatCannotBeWrittenWholeLeaveTheOneLineBatch) {
    const std::string source = make_source("src.bin", 5000);
    settings(source, "part", "2");
    script.message_answers = {answer_yes, answer_ok, answer_yes};
    // A file-size limit that the one-line batch file is within and the whole one is not.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the program can report.
    const auto old_xfsz = std::signal(SIGXFSZ, SIG_IGN);
    std::string one_line;
    script.when_asked = [&](const message_asked& asked) {
        if (asked.title != "Vodadu - Option")
            return;
        one_line = read_file(folder / "src.bin.bat");
        struct rlimit small = limit;
        // Only the soft limit is lowered, so it can be raised again afterwards. Three lines such
        // as "del part.0" with their line ends take 36 bytes, more than the 20 left.
        small.rlim_cur = one_line.size() + 20;
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    click_split();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, old_xfsz);
    ASSERT_EQ(script.messages.size(), 4u);
    EXPECT_EQ(script.messages[1].title, "Vodadu - File Splitted");
    EXPECT_EQ(script.messages[3].title, "Vodadu - Error");
    EXPECT_EQ(script.messages[3].prompt,
              "File '" + source + "' not found or some unexpected error.");
    EXPECT_NE(one_line.find("\r\ncopy /b part.0 + part.1 + part.2 "
                            "\"%vodadu_into%src.bin.vodadu-join\" /y\r\n"),
              std::string::npos)
        << one_line;
    EXPECT_TRUE(one_line.ends_with("\r\n@echo Joined 3 pieces into \"%vodadu_into%src.bin\".\r\n"))
        << one_line;
    // The old content must survive whole, neither cut short nor partly extended.
    EXPECT_EQ(read_file(folder / "src.bin.bat"), one_line);
    // The complete list also shows that the failed write leaves no extra file behind.
    EXPECT_EQ(file_names(), (std::vector<std::string>{"part.0", "part.1", "part.2", "src.bin",
                                                      "src.bin.bat", "src.bin.sh"}));
    EXPECT_EQ(window.openfile.text(), source);
}
