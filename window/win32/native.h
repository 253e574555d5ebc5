// What the Win32 backend's files share: text conversions, twips to pixels, colours, fonts.
#pragma once

#include "window/toolkit.h"

#include <string>
#include <windows.h>

namespace toolkit::win32 {

std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// Takes a length in twips; gives it in pixels at the screen's dots per inch.
int pixels(int twips);

// Takes a colour value; gives the Windows colour (a system colour read now).
COLORREF native_colour(Colour colour);
// Takes a colour value; gives a solid brush of it, kept for the program's life.
HBRUSH brush_of(Colour colour);

// Takes a font; gives the Tahoma font of that size and weight, kept for the program's life.
HFONT font_of(const Font& font);

// The window that owns every dialog and message box, once it exists.
HWND main_window();

// Takes the control, its window class, text, styles and font; makes its native window in
// place, behind every control made before it.
HWND make_native(Control& control, HWND parent, const wchar_t* type, const std::string& text,
                 DWORD style, DWORD extended_style, const Font& font);
std::string text_of(void* handle);
// Takes the control's font; gives the window's own font where the control has none.
Font own_font(const Window& window, const Font& font);

} // namespace toolkit::win32
