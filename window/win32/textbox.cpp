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
void showcontextmenu(TextBox& box, LPARAM where) {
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
    const UINT editbase = 1000;
    for (UINT i = 0; i < std::size(edits); ++i) {
        const bool writes = edits[i].message != WM_COPY && edits[i].message != EM_SETSEL;
        ::AppendMenuW(menu, MF_STRING | (box.locked() && writes ? MF_GRAYED : 0), editbase + i,
                      edits[i].caption);
    }
    const UINT chosen = UINT(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, handle, nullptr));
    ::DestroyMenu(menu);
    if (chosen >= 1 && chosen <= choices.size())
        choices[chosen - 1].chosen();
    else if (chosen >= editbase && chosen < editbase + std::size(edits))
        ::SendMessageW(handle, edits[chosen - editbase].message, 0,
                       edits[chosen - editbase].message == EM_SETSEL ? -1 : 0);
}

// Text boxes report clicks and double clicks: the first click of a double click raises
// onclick on its release, the second press ondblclick and its release nothing.
LRESULT CALLBACK textboxproc(HWND handle, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                             DWORD_PTR data) {
    auto* box = reinterpret_cast<TextBox*>(data);
    static bool releasingdoubleclick = false;
    static bool spacewasclick = false;
    switch (message) {
    case WM_LBUTTONDOWN:
        releasingdoubleclick = false;
        break;
    case WM_LBUTTONDBLCLK: {
        releasingdoubleclick = true;
        const LRESULT result = ::DefSubclassProc(handle, message, wparam, lparam);
        if (box->ondblclick)
            box->ondblclick();
        return result;
    }
    case WM_LBUTTONUP: {
        const LRESULT result = ::DefSubclassProc(handle, message, wparam, lparam);
        if (releasingdoubleclick)
            releasingdoubleclick = false;
        else if (box->onclick)
            box->onclick();
        return result;
    }
    case WM_KEYDOWN:
        spacewasclick = false;
        if (wparam == VK_SPACE && box->locked() && ::GetKeyState(VK_SHIFT) >= 0 &&
            ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
            spacewasclick = true;
            if (box->onclick)
                box->onclick();
            return 0;
        }
        break;
    case WM_CHAR:
        // The Space that counted as a click types nothing, though the box is unlocked now.
        if (wparam == L' ' && spacewasclick) {
            spacewasclick = false;
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        if (!box->menu_choices().empty()) {
            showcontextmenu(*box, lparam);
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
        makenative(box, HWND(window.native()), L"EDIT", "", ES_AUTOHSCROLL | ES_LEFT,
                   WS_EX_CLIENTEDGE, ownfont(window, font));
    ::SetWindowSubclass(handle, textboxproc, 1, DWORD_PTR(&box));
    return handle;
}

std::string backend::box_text(const TextBox& box) {
    return textof(box.native());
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
