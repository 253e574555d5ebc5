// Colours as the eye reads them (WCAG's relative luminance and contrast ratio), and what the
// window's fixed colours become so that their text stays readable on any palette. Colours
// here are resolved ones, 0x00BBGGRR, never system colours.
#pragma once

#include "window/toolkit.h"

// Takes two colours; gives their contrast ratio, 1 (none) to 21 (black on white).
double contrast_ratio(toolkit::Colour a, toolkit::Colour b);

// Takes the fixed background of a box (the attention colour); gives its text colour, black
// or white, whichever reads better on it.
toolkit::Colour text_on_fixed_background(toolkit::Colour background);

// The least contrast of a fixed text colour on a background darker than itself: WCAG asks
// 4.5:1 of text, and small text as drawn, its thin strokes smoothed into the background,
// reads at less than its colour does.
inline constexpr double least_contrast = 6.0;

// Takes a fixed text colour (a label's red or blue) and the background it is drawn on; gives
// it unchanged on a background lighter than itself, and on a darker one, where it would read
// at less than least_contrast, mixed with just enough white to reach that, keeping its hue.
toolkit::Colour readable_on(toolkit::Colour text, toolkit::Colour background);
