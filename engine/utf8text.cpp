#include "engine/utf8text.h"

namespace {

// Takes a byte; gives true when it continues a multi-byte sequence.
bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Takes a lead byte; gives the length of the sequence it starts and the allowed range of the
// byte after it (narrower after E0, ED, F0 and F4, to refuse overlong forms and surrogates).
struct Lead {
    std::size_t length;
    unsigned char low, high;
};

Lead lead_of(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F};
    return {1, 0, 0};
}

} // namespace

std::size_t character_length(std::string_view text, std::size_t position) {
    const Lead lead = lead_of(static_cast<unsigned char>(text[position]));
    if (lead.length == 1 || position + lead.length > text.size())
        return 1;
    const auto second = static_cast<unsigned char>(text[position + 1]);
    if (second < lead.low || second > lead.high)
        return 1;
    for (std::size_t i = 2; i < lead.length; ++i) {
        if (!continuation(static_cast<unsigned char>(text[position + i])))
            return 1;
    }
    return lead.length;
}

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for_each_character(text, [&count](std::string_view) { ++count; });
    return count;
}
