// Input through Win32 messages, as the system sends them to the window and its controls.
#include "../window/input.h"
#include "filedrop.h"

#include "engine/utf8path.h"

#include <windows.h>

#include <string>

namespace window_input {

namespace {

HWND handle_of(const toolkit::Control& control) {
    return HWND(control.native());
}

// Takes a key; posts its press and release to the control and lets the event pump deliver
// them, as the keyboard's do, with Shift held where asked.
void post_key(HWND control, WORD key, bool shifted) {
    BYTE state[256];
    ::GetKeyboardState(state);
    const BYTE shift_before = state[VK_SHIFT];
    state[VK_SHIFT] = shifted ? 0x80 : 0;
    ::SetKeyboardState(state);
    const LPARAM scan = LPARAM(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(control, WM_KEYDOWN, key, scan | 1);
    ::PostMessageW(control, WM_KEYUP, key, scan | 1 | (LPARAM(3) << 30));
    toolkit::do_events();
    state[VK_SHIFT] = shift_before;
    ::SetKeyboardState(state);
}

} // namespace

void click(const toolkit::Control& control) {
    // A button takes the click as a whole: press, release and its notification.
    if (dynamic_cast<const toolkit::Button*>(&control)) {
        ::SendMessageW(handle_of(control), BM_CLICK, 0, 0);
        return;
    }
    ::SendMessageW(handle_of(control), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(handle_of(control), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

void double_click(const toolkit::Control& control) {
    click(control);
    ::SendMessageW(handle_of(control), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(handle_of(control), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

void type_text(const toolkit::TextBox& box, const std::string& text) {
    for (wchar_t unit : path_from_utf8(text).wstring())
        ::PostMessageW(handle_of(box), WM_CHAR, WPARAM(unit), 1);
    toolkit::do_events();
}

void press_key(const toolkit::Control& control, Key key) {
    post_key(handle_of(control), key == Key::space ? VK_SPACE : VK_TAB, key == Key::back_tab);
}

void close_window(const toolkit::Window& window) {
    ::SendMessageW(HWND(window.native()), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void drop_file(const toolkit::Window& window, const std::string& path) {
    ::SendMessageW(HWND(window.native()), WM_DROPFILES, WPARAM(drop_of({path_from_utf8(path)})), 0);
}

bool activate(const toolkit::Window& window) {
    const HWND form = HWND(window.native());
    ::SetForegroundWindow(form);
    const auto start = std::chrono::steady_clock::now();
    while (::GetActiveWindow() != form) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
            return false;
        toolkit::do_events();
        ::Sleep(5);
    }
    pump_for(std::chrono::milliseconds(50));
    return true;
}

} // namespace window_input
