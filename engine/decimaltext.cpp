#include "engine/decimaltext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int significant = 15;

// Takes a digit string; adds one to it in place, growing it on a carry out of the top.
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

rounded_decimal round_decimal(double value, int decimals) {
    // to_chars, unlike printf, ignores the locale that the window toolkit may have set.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, significant - 1)
                         .ptr;
    const std::string text(buffer, end);
    const std::string digits = text.substr(0, 1) + text.substr(2, significant - 1);
    const int exponent = std::atoi(text.c_str() + text.find('e') + 1);

    // The value is 0.<digits> x 10^(exponent + 1); keep the digits down to the last decimal.
    const int keep = exponent + 1 + decimals;
    std::string scaled;
    if (keep >= significant) {
        scaled = digits + std::string(keep - significant, '0');
    } else if (keep >= 0) {
        scaled = digits.substr(0, keep);
        if (digits[keep] >= '5')
            increment(scaled);
    }
    if (scaled.size() < static_cast<std::size_t>(decimals) + 1)
        scaled.insert(0, decimals + 1 - scaled.size(), '0');

    rounded_decimal result;
    result.fraction = scaled.substr(scaled.size() - decimals);
    result.whole = scaled.substr(0, scaled.size() - decimals);
    result.whole.erase(0, std::min(result.whole.find_first_not_of('0'), result.whole.size() - 1));
    result.negative = value < 0 && scaled.find_first_not_of('0') != std::string::npos;
    return result;
}

std::string general_text(double value) {
    char buffer[64];
    // Adding 0.0 turns a negative zero into zero, which is written without a sign.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0,
                                   std::chars_format::general, significant)
                         .ptr;
    return std::string(buffer, end);
}
