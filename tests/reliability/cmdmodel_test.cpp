// The model of the command interpreter that the join-line fuzz target relies on: it must
// read plain lines as cmd does and refuse every line that could do more than copy.
#include "cmdmodel.h"

#include <gtest/gtest.h>

namespace {

TEST(CopyWords, ReadsQuotesPercentAndPlusAsTheInterpreterDoes) {
    using Words = std::vector<CopyWord>;
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"copy /b a.0 + a.1 t", {{"copy"}, {"/b"}, {"a.0"}, {"+", true}, {"a.1"}, {"t"}}},
        {"copy \"a b\"+\"c+d\" \"100%%\"", {{"copy"}, {"a b"}, {"+", true}, {"c+d"}, {"100%"}}},
        {"copy a,b;c=d \"&()|<>^\"", {{"copy"}, {"a"}, {"b"}, {"c"}, {"d"}, {"&()|<>^"}}},
        {"copy \"\" x", {{"copy"}, {""}, {"x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto words = copywords(c.line);
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, c.words);
    }
}

TEST(CopyWords, RefusesLinesThatCouldDoMoreThanCopy) {
    const char* lines[] = {
        "copy a&echo x b", "copy \"100%\" b",     "copy %PATH% b", "copy a >b",
        "copy a|b c",      "copy (a) b",          "copy a^&b c",   "copy \"a b",
        "copy a* b",       "copy \"a?\" b",       "copy a\rb c",   "copy \"\xC3\xA9\" b",
        "copy a\x7F b",    "copy \"x\"&echo\" b", "copy a\tb c",
    };
    for (const char* line : lines)
        EXPECT_FALSE(copywords(line).has_value()) << line;
}

} // namespace
