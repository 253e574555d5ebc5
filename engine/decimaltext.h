#pragma once

#include <string>

// A number rounded to a fixed count of decimals: sign, integer digits (at least one, no
// leading zeros) and exactly that many decimal digits.
struct rounded_decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

// Takes a finite number and a count of decimals; gives it rounded half away from zero, the
// decision made on its decimal form with 15 significant digits.
rounded_decimal round_decimal(double value, int decimals);

// Takes a finite number; gives it with 15 significant digits, "." as the point, no trailing
// zeros or point, a minus sign when negative and no exponent below 10^15 in magnitude.
std::string general_text(double value);
