#pragma once

#include <optional>
#include <string>
#include <string_view>

// Takes a byte count (may be fractional or negative); gives a size text such as "1.37MB":
// the count truncated, divided by 1024 while above 1024, rounded to two decimals and
// followed by its unit; infinity and NaN are written as "inf", "-inf" and "nan". Never fails.
std::string SpaceValue(double sVal);

// Takes a text; gives true when it holds no full stop ".".
bool chkint(std::string_view chkinttemp);

// Takes a path; gives the text after its last "\" or "/". Throws std::invalid_argument when
// the path is empty or holds no separator, std::overflow_error when it is longer than
// 32767 characters.
std::string fGetFileNameFromPath(std::string_view sPath);

// Takes a number; gives it with the pattern "##,##0.000": digits grouped by three with ",",
// "." and exactly three decimals, rounded half away from zero (1464 gives "1,464.000").
std::string format_grouped(double value);

// Takes a text; gives its value when it is numeric (optional blanks, an optional "+" or "-",
// one or more ASCII digits, optional blanks), nothing otherwise.
std::optional<double> numeric_value(std::string_view text);
