// The model of the command interpreter that the join-line fuzz target relies on: it must
// read plain lines as cmd does and refuse every line that could do more than copy, or more
// or less than stop when the join target exists.
#include "cmdmodel.h"

#include <gtest/gtest.h>

namespace {

// Quotes group characters and are then dropped, so "c+d" stays one word while a + outside them
// becomes a word of its own, marked true. Comma, semicolon and equals sign part words as a space
// does, "100%%" reads as 100%, and "" still counts as an empty word.
TEST(CopyWords, ReadsQuotesPercentAndPlusAsTheInterpreterDoes) {
    using Words = std::vector<copy_word>;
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
        const auto words = copy_words(c.line);
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, c.words);
    }
}

TEST(CopyWords, RefusesLinesThatCouldDoMoreThanCopy) {
    // Quotes do not excuse a lone % or a wildcard. In the line with &echo the second quote has
    // already closed, so its & stands outside and would start another command.
    const char* lines[] = {
        "copy a&echo x b", "copy \"100%\" b",     "copy %PATH% b", "copy a >b",
        "copy a|b c",      "copy (a) b",          "copy a^&b c",   "copy \"a b",
        "copy a* b",       "copy \"a?\" b",       "copy a\rb c",   "copy \"\xC3\xA9\" b",
        "copy a\x7F b",    "copy \"x\"&echo\" b", "copy a\tb c",
    };
    for (const char* line : lines)
        EXPECT_FALSE(copy_words(line).has_value()) << line;
}

// The tested name loses its quotes but the echoed text keeps them; %% becomes % in both. A
// parenthesis within quotes does not end the block.
TEST(ExistStopLine, ReadsTheNameTestedAndTheTextEchoed) {
    // clang-format off
    const struct {
        const char* line;
        exist_stop_line stop;
    } cases[] = {
        {"@if exist a.zip (echo a.zip is there.& goto :eof)",   {"a.zip", "a.zip is there."}},
        {"@if exist \"R&D 100%%\" (echo \"R&D 100%%\" x& goto :eof)", {"R&D 100%", "\"R&D 100%\" x"}},
        {"@if exist \"a)(b\" (echo \"a)(b\" y& goto :eof)",        {"a)(b", "\"a)(b\" y"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto stop = read_exist_stop(c.line);
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(*stop, c.stop);
    }
}

TEST(ExistStopLine, RefusesLinesThatCouldDoMoreOrLess) {
    // An unquoted ) closes the block early, and ^& makes the goto part of the echoed text, so
    // nothing would stop.
    const char* lines[] = {
        "@if exist a&b (echo x& goto :eof)",      "@if exist a (echo a)b& goto :eof)",
        "@if exist \"100%\" (echo x& goto :eof)", "@if exist a (echo x& goto :eof",
        "@if exist a (echo x& goto :eof)&del b",  "@if exist a* (echo x& goto :eof)",
        "@if exist a b (echo x& goto :eof)",      "@if exist a (echo x& goto x)",
        "@if exist \"a (echo x& goto :eof)",      "@if not exist a (echo x& goto :eof)",
        "@if exist a (echo x^& goto :eof)",       "@if exist a (del a& goto :eof)",
    };
    // EXPECT goes on after a failure, so one run names every line wrongly accepted.
    for (const char* line : lines)
        EXPECT_FALSE(read_exist_stop(line).has_value()) << line;
}

} // namespace
