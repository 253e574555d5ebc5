/*
 * Pins the exact results of five text helpers: a size with its unit, a search for a full stop, the
 * file name in a path, a number with grouped thousands, and a strict reading of whole numbers. The
 * tests share no state, so they can run in any order. Where input fails, the kind of failure is
 * part of what is checked: a path without a separator and an overlong one throw different
 * exceptions, while text that is no number gives an empty optional.
 */
#include "engine/sizetext.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The unit changes above 1024, not at it: 1048576 gives 1024KB, 1048577 gives 1MB. 1152 / 1024 is
// exactly 1.125 and must give 1.13, where rounding ties to even would give 1.12.
TEST(SpaceValue, TruncatesDividesAndRoundsToTheUnit) {
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0Byte"},
        {0.9, "0Byte"},
        {100, "100Byte"},
        {1023.9, "1023Byte"},
        {1024, "1024Byte"},
        {1024.5, "1024Byte"},
        {1025, "1KB"},
        {1152, "1.13KB"},
        {1536, "1.5KB"},
        {1153024, "1.1MB"},
        {1433600, "1.37MB"},
        {1048575, "1024KB"},
        {1048576, "1024KB"},
        {1048577, "1MB"},
        {5000000, "4.77MB"},
        {1073741824, "1024MB"},
        {2147483647, "2GB"},
        {1099511627776, "1024GB"},
        {-5, "-5Byte"},
        {-0.5, "0Byte"},
        {132800, "129.69KB"},
        {std::ldexp(1.0, 60), "1024QB"},
        {std::ldexp(1.0, 61), "2"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpaceValue(c.bytes), c.text) << "bytes " << c.bytes;
}

TEST(Chkint, IsFalseOnlyForAFullStop) {
    EXPECT_TRUE(chkint("12"));
    EXPECT_FALSE(chkint("1.5"));
    EXPECT_FALSE(chkint("."));
    EXPECT_TRUE(chkint(""));
    EXPECT_TRUE(chkint("1,5"));
    EXPECT_TRUE(chkint("1e3"));
}

TEST(FGetFileNameFromPath, GivesTheTextAfterTheLastSeparator) {
    EXPECT_EQ(fGetFileNameFromPath("C:\\dir\\file.txt"), "file.txt");
    EXPECT_EQ(fGetFileNameFromPath("C:\\dir\\"), "");
    EXPECT_EQ(fGetFileNameFromPath("C:\\"), "");
    EXPECT_EQ(fGetFileNameFromPath("\\"), "");
    EXPECT_EQ(fGetFileNameFromPath("C:\\data\\my film.avi"), "my film.avi");
    EXPECT_EQ(fGetFileNameFromPath("/home/me/my film.avi"), "my film.avi");
    EXPECT_EQ(fGetFileNameFromPath("C:\\a/b.txt"), "b.txt");
    EXPECT_EQ(fGetFileNameFromPath("a/b\\c:d"), "c:d");
}

TEST(FGetFileNameFromPath, FailsWithoutSeparatorOrWhenTooLong) {
    EXPECT_THROW(fGetFileNameFromPath("file.txt"), std::invalid_argument);
    EXPECT_THROW(fGetFileNameFromPath(""), std::invalid_argument);
    EXPECT_THROW(fGetFileNameFromPath("C:" + std::string(32767, 'a') + "\\x"), std::overflow_error);
    // The limit counts characters, not bytes: 16383 two-byte characters and a "\" pass.
    std::string wide;
    // This makes 32766 bytes; with the separator and "x" the path has 32768 bytes but 16385
    // characters.
    for (int i = 0; i < 16383; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(fGetFileNameFromPath(wide + "\\x"), "x");
}

// 64 / 1024 is exactly 0.0625, so 0.063 needs ties rounded away from zero. 999.9996 becomes
// 1,000.000, so grouping has to follow rounding.
TEST(FFormatGrouped, GroupsThousandsAndRoundsToThreeDecimals) {
    EXPECT_EQ(format_grouped(0), "0.000");
    EXPECT_EQ(format_grouped(0.5), "0.500");
    EXPECT_EQ(format_grouped(1464), "1,464.000");
    EXPECT_EQ(format_grouped(3000000 / 1024.0), "2,929.688");
    EXPECT_EQ(format_grouped(64 / 1024.0), "0.063");
    EXPECT_EQ(format_grouped(999.9996), "1,000.000");
    EXPECT_EQ(format_grouped(123456789.25), "123,456,789.250");
    EXPECT_EQ(format_grouped(100), "100.000");
}

// Blanks here are spaces: a tab is refused. A single sign must touch the digits, and -0 compares
// equal to 0.
TEST(NumericValue, AcceptsOnlySignedDigitsBetweenBlanks) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12},
        {" 12 ", 12},
        {"+7", 7},
        {"-5", -5},
        {"007", 7},
        {"  -0", 0},
        {"1400", 1400},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"1,000", std::nullopt},
        {"0x10", std::nullopt},
        {"- 5", std::nullopt},
        {"5-", std::nullopt},
        {"+", std::nullopt},
        {"\t5", std::nullopt},
        {"1 2", std::nullopt},
        {"\xD9\xA1", std::nullopt},
        {"++1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numeric_value(c.text), c.value) << "text '" << c.text << "'";
}

} // namespace
