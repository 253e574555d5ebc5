/*
 * Formats sizes and numbers for messages, and reads numbers and file names out of texts. The
 * functions share no state. Both formatters round through round_decimal, which hands back sign,
 * whole digits and fraction separately, so each puts the sign back itself.
 */
#include "engine/sizetext.h"

#include "engine/decimaltext.h"
#include "engine/utf8text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

std::string SpaceValue(double sVal) {
    static constexpr std::array<const char*, 6> units = {"Byte", "KB", "MB", "GB", "TB", "QB"};
    double x = std::trunc(sVal);
    // Not a count at all: written as it stands, with no unit (dividing infinity never ends).
    if (!std::isfinite(x))
        return general_text(x);
    std::size_t divisions = 0;
    // Strictly above, so 1024 stays in bytes while 1025 becomes 1KB. A negative count never enters
    // the loop and keeps the unit Byte.
    while (x > 1024) {
        x /= 1024;
        ++divisions;
    }
    // Two decimals at most, rounded on the decimal form, then read back as a number.
    const rounded_decimal rounded = round_decimal(x, 2);
    const std::string text = rounded.whole + "." + rounded.fraction;
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (rounded.negative)
        value = -value;
    // After six or more divisions the units run out and the number stands alone.
    return general_text(value) + (divisions < units.size() ? units[divisions] : "");
}

bool chkint(std::string_view chkinttemp) {
    return chkinttemp.find('.') == std::string_view::npos;
}

// The length is checked before the separator, so an overlong path without one reports its length.
// A path ending in a separator gives an empty name.
std::string fGetFileNameFromPath(std::string_view sPath) {
    // The character count is kept in a 16-bit signed counter.
    if (character_count(sPath) > 32767)
        throw std::overflow_error("path longer than 32767 characters");
    const std::size_t separator = sPath.find_last_of("\\/");
    if (separator == std::string_view::npos)
        throw std::invalid_argument("path holds no folder separator: '" + std::string(sPath) + "'");
    return std::string(sPath.substr(separator + 1));
}

std::string format_grouped(double value) {
    const rounded_decimal rounded = round_decimal(value, 3);
    std::string grouped;
    const std::size_t digits = rounded.whole.size();
    for (std::size_t i = 0; i < digits; ++i) {
        // A comma goes in where a multiple of three digits remains: 1464 gets it at i = 1, with
        // 464 left. The test i > 0 keeps 464 from becoming ",464".
        if (i > 0 && (digits - i) % 3 == 0)
            grouped += ',';
        grouped += rounded.whole[i];
    }
    return (rounded.negative ? "-" : "") + grouped + "." + rounded.fraction;
}

std::optional<double> numeric_value(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return std::nullopt;
    std::string_view number = text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
    const bool negative = number.front() == '-';
    // The sign is taken off by hand because from_chars accepts no "+". What remains must be digits
    // alone, so "- 5", "1e3" and a lone "-" give nothing.
    if (negative || number.front() == '+')
        number.remove_prefix(1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return negative ? -value : value;
}
