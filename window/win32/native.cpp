// Text conversions, twips, colours and fonts of the Win32 backend.
#include "window/win32/native.h"

#include <cmath>
#include <map>
#include <utility>

namespace toolkit::win32 {

// Converts in two passes: a call with no buffer measures, the second fills. The size is passed
// explicitly, so no terminator is counted in the result.
std::wstring widen(const std::string& text) {
    // The API fails on a size of zero, so empty text returns early.
    if (text.empty())
        return {};
    const int size = int(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = int(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

namespace {

// Read once and kept, so lengths and font heights share one scale for the whole run.
int screen_dpi() {
    static const int dpi = [] {
        const HDC screen = ::GetDC(nullptr);
        const int found = ::GetDeviceCaps(screen, LOGPIXELSX);
        ::ReleaseDC(nullptr, screen);
        return found > 0 ? found : 96;
    }();
    return dpi;
}

} // namespace

int pixels(int twips) {
    // 1440 twips make an inch; MulDiv rounds to nearest, so 100 twips at 96 dpi give 7 pixels.
    return ::MulDiv(twips, screen_dpi(), 1440);
}

COLORREF native_colour(Colour colour) {
    // The high bit marks a system colour with its index in the low byte: 0x80000005 reads index 5.
    if (colour & 0x80000000u)
        return ::GetSysColor(int(colour & 0xFFu));
    return COLORREF(colour & 0x00FFFFFFu);
}

HBRUSH brush_of(Colour colour) {
    static std::map<COLORREF, HBRUSH> brushes;
    // Keyed by the resolved shade, so a changed system colour gets a new brush.
    const COLORREF shade = native_colour(colour);
    HBRUSH& brush = brushes[shade];
    if (!brush)
        brush = ::CreateSolidBrush(shade);
    return brush;
}

// Callers share the cached handle and must not delete it. At 96 dpi, 8.25 points give height -11.
HFONT font_of(const Font& font) {
    static std::map<std::pair<double, bool>, HFONT> fonts;
    HFONT& made = fonts[{font.points, font.bold}];
    if (!made) {
        // A negative height asks for the character height, as a size in points means.
        const int height = -int(std::lround(font.points * screen_dpi() / 72.0));
        made = ::CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    }
    return made;
}

} // namespace toolkit::win32
