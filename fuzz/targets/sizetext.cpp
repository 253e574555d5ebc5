// The size texts: SpaceValue of any number, chkint and fGetFileNameFromPath of any text.
#include "engine/sizetext.h"
#include "check.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Takes a number; checks that SpaceValue gives, up to 1024, the whole number of bytes (its
// written form left open from 10^15 in magnitude), and above, a figure from 1 to 1024 with
// a known unit or none.
void check_space_value(double value) {
    const std::string text = SpaceValue(value);
    FUZZCHECK(!text.empty());
    if (!std::isfinite(value))
        return;
    if (std::trunc(value) <= 1024) {
        FUZZCHECK(text.ends_with("Byte"));
        if (std::fabs(value) < 1e15)
            FUZZCHECK(text == std::to_string(static_cast<long long>(value)) + "Byte");
        return;
    }
    const std::size_t unit = text.find_first_not_of("0123456789.");
    const std::string figure = text.substr(0, unit);
    const std::string name = unit == std::string::npos ? "" : text.substr(unit);
    FUZZCHECK(!figure.empty() && figure.back() != '.');
    FUZZCHECK(std::stod(figure) >= 1 && std::stod(figure) <= 1024);
    FUZZCHECK(name == "KB" || name == "MB" || name == "GB" || name == "TB" || name == "QB" ||
              name.empty());
}

// Takes a text; checks fGetFileNameFromPath against the last separator of the text.
void check_file_name(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    try {
        const std::string name = fGetFileNameFromPath(path);
        FUZZCHECK(separator != std::string::npos);
        FUZZCHECK(name == path.substr(separator + 1));
    } catch (const std::invalid_argument&) {
        FUZZCHECK(separator == std::string::npos);
    } catch (const std::overflow_error&) {
        FUZZCHECK(path.size() > 32767);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        check_space_value(value);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    FUZZCHECK(chkint(text) == (text.find('.') == std::string::npos));
    check_file_name(text);
    return 0;
}
