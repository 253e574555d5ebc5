// Contrast ratios and the readable forms of the window's fixed colours.
#include "window/readablecolours.h"

#include <cmath>

namespace {

using toolkit::Colour;

constexpr Colour black = 0x000000, white = 0xFFFFFF;

// Takes a colour and a channel's shift (0 red, 8 green, 16 blue); gives the channel, 0 to 1.
double channel(Colour colour, int shift) {
    return double((colour >> shift) & 0xFFu) / 255.0;
}

double linear(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(Colour colour) {
    return 0.2126 * linear(channel(colour, 0)) + 0.7152 * linear(channel(colour, 8)) +
           0.0722 * linear(channel(colour, 16));
}

// Takes a colour and a share, 0 to 1; gives the colour mixed with that share of white.
Colour to_white(Colour colour, double share) {
    Colour mixed = 0;
    for (int shift : {0, 8, 16}) {
        const double value = double((colour >> shift) & 0xFFu);
        mixed |= Colour(std::lround(value + (255.0 - value) * share)) << shift;
    }
    return mixed;
}

} // namespace

double contrast_ratio(Colour a, Colour b) {
    const double la = luminance(a & white), lb = luminance(b & white);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

Colour text_on_fixed_background(Colour background) {
    return contrast_ratio(black, background) >= contrast_ratio(white, background) ? black : white;
}

Colour readable_on(Colour text, Colour background) {
    text &= white;
    if (luminance(background & white) >= luminance(text) ||
        contrast_ratio(text, background) >= least_contrast)
        return text;
    // The contrast grows with the share of white: the least share that reaches it, to 1/256.
    double low = 0, high = 1;
    while (high - low > 1.0 / 256) {
        const double middle = (low + high) / 2;
        (contrast_ratio(to_white(text, middle), background) >= least_contrast ? high : low) =
            middle;
    }
    return to_white(text, high);
}
