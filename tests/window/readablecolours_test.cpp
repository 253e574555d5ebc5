// Contrast ratios and the readable forms of the fixed colours on dark and light backgrounds.
#include "window/readablecolours.h"

#include <gtest/gtest.h>

using toolkit::Colour;

namespace {

constexpr Colour black = 0x000000, white = 0xFFFFFF, blue = 0xFF0000, red = 0x0000FF,
                 yellow = 0x00FFFF, dark_grey = 0x303030, light_grey = 0xF0F0F0;

int channel(Colour colour, int shift) {
    return int((colour >> shift) & 0xFF);
}

} // namespace

TEST(ReadableColours, ContrastRatiosAreWcags) {
    EXPECT_NEAR(contrast_ratio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(white, black), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(blue, blue), 1.0, 1e-9);
    // Pure blue on white, as WCAG tools give it.
    EXPECT_NEAR(contrast_ratio(blue, white), 8.59, 0.01);
}

TEST(ReadableColours, AMarkedBoxsTextIsDarkOnTheYellow) {
    EXPECT_EQ(text_on_fixed_background(yellow), black);
    EXPECT_EQ(text_on_fixed_background(0x800000), white); // dark navy
}

TEST(ReadableColours, FixedColoursAreLightenedOnADarkBackgroundOnlyAsFarAsNeeded) {
    for (Colour fixed : {blue, red}) {
        SCOPED_TRACE(fixed);
        const Colour lightened = readable_on(fixed, dark_grey);
        EXPECT_GE(contrast_ratio(lightened, dark_grey), least_contrast);
        EXPECT_LT(contrast_ratio(lightened, dark_grey), least_contrast + 0.1);
        // The hue is kept: mixed with white, the full channel stays full, the others equal.
        const int full = fixed == blue ? 16 : 0, other = fixed == blue ? 0 : 16;
        EXPECT_EQ(channel(lightened, full), 255);
        EXPECT_EQ(channel(lightened, other), channel(lightened, 8));
        EXPECT_GT(channel(lightened, 8), 0);
    }
    // On a light background they stay as they are, even red at 4:1 on light grey.
    EXPECT_EQ(readable_on(blue, light_grey), blue);
    EXPECT_EQ(readable_on(red, light_grey), red);
    // Already readable: unchanged.
    EXPECT_EQ(readable_on(0xFFC0C0, dark_grey), Colour(0xFFC0C0));
}
