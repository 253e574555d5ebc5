// The text box as a Win32 EDIT control, subclassed for clicks, Space on a locked box and its
// context menu.
#include "window/toolkitbackend.h"
#include "window/win32/native.h"

#include <commctrl.h>
#include <windowsx.h>

namespace toolkit {

using namespace win32;

namespace {

// Takes a text box with menu choices and where the menu was asked for (-1, -1 from the
// keyboard); shows its choices above the editing commands and runs the one chosen.
void show_context_menu(TextBox& box, LPARAM where) {
    const HWND handle = HWND(box.native());
    POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    if (at.x == -1 && at.y == -1) {
        at = {0, 0};
        ::ClientToScreen(handle, &at);
    }
    const HMENU menu = ::CreatePopupMenu();
    const auto& choices = box.menu_choices();
    for (std::size_t i = 0; i < choices.size(); ++i)
        ::AppendMenuW(menu, MF_STRING, i + 1, widen(choices[i].caption).c_str());
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The editing commands, by the messages the box takes for them.
    const struct {
        const wchar_t* caption;
        UINT message;
    } edits[] = {{L"&Undo", WM_UNDO},   {L"Cu&t", WM_CUT},      {L"&Copy", WM_COPY},
                 {L"&Paste", WM_PASTE}, {L"&Delete", WM_CLEAR}, {L"Select &All", EM_SETSEL}};
    const UINT edit_base = 1000;
    for (UINT i = 0; i < std::size(edits); ++i) {
        const bool writes = edits[i].message != WM_COPY && edits[i].message != EM_SETSEL;
        ::AppendMenuW(menu, MF_STRING | (box.locked() && writes ? MF_GRAYED : 0), edit_base + i,
                      edits[i].caption);
    }
    const UINT chosen = UINT(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, handle, nullptr));
    ::DestroyMenu(menu);
    if (chosen >= 1 && chosen <= choices.size())
        choices[chosen - 1].chosen();
    else if (chosen >= edit_base && chosen < edit_base + std::size(edits))
        ::SendMessageW(handle, edits[chosen - edit_base].message, 0,
                       edits[chosen - edit_base].message == EM_SETSEL ? -1 : 0);
}

// Text boxes report clicks and double clicks: the first click of a double click raises
// on_click on its release, the second press on_double_click and its release nothing.
LRESULT CALLBACK text_box_proc(HWND handle, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR data) {
    auto* box = reinterpret_cast<TextBox*>(data);
    static bool releasing_double_click = false;
    static bool space_was_click = false;
    switch (message) {
    case WM_LBUTTONDOWN:
        releasing_double_click = false;
        break;
    case WM_LBUTTONDBLCLK: {
        releasing_double_click = true;
        const LRESULT result = ::DefSubclassProc(handle, message, wparam, lparam);
        if (box->on_double_click)
            box->on_double_click();
        return result;
    }
    case WM_LBUTTONUP: {
        const LRESULT result = ::DefSubclassProc(handle, message, wparam, lparam);
        if (releasing_double_click)
            releasing_double_click = false;
        else if (box->on_click)
            box->on_click();
        return result;
    }
    case WM_KEYDOWN:
        space_was_click = false;
        if (wparam == VK_SPACE && box->locked() && ::GetKeyState(VK_SHIFT) >= 0 &&
            ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
            space_was_click = true;
            if (box->on_click)
                box->on_click();
            return 0;
        }
        break;
    case WM_CHAR:
        // The Space that counted as a click types nothing, though the box is unlocked now.
        if (wparam == L' ' && space_was_click) {
            space_was_click = false;
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        if (!box->menu_choices().empty()) {
            show_context_menu(*box, lparam);
            return 0;
        }
        break;
    }
    return ::DefSubclassProc(handle, message, wparam, lparam);
}

} // namespace

void* backend::make_text_box(TextBox& box, Font font) {
    Window& window = box.window();
    const HWND handle =
        make_native(box, HWND(window.native()), L"EDIT", "", ES_AUTOHSCROLL | ES_LEFT,
                    WS_EX_CLIENTEDGE, own_font(window, font));
    ::SetWindowSubclass(handle, text_box_proc, 1, DWORD_PTR(&box));
    return handle;
}

std::string backend::box_text(const TextBox& box) {
    return text_of(box.native());
}

void backend::set_box_text(TextBox& box, const std::string& text) {
    ::SetWindowTextW(HWND(box.native()), widen(text).c_str());
}

void backend::show_locked(TextBox& box) {
    ::SendMessageW(HWND(box.native()), EM_SETREADONLY, box.locked(), 0);
}

void backend::show_back_colour(TextBox& box) {
    // WM_CTLCOLOREDIT reads the colours as the box repaints.
    ::InvalidateRect(HWND(box.native()), nullptr, TRUE);
}

void backend::set_max_length(TextBox& box, int characters) {
    ::SendMessageW(HWND(box.native()), EM_SETLIMITTEXT, WPARAM(characters), 0);
}

} // namespace toolkit
