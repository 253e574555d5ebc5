// The window and its controls as Win32 windows: BUTTON, STATIC, the comctl32 progress bar
// and tooltips, SetTimer, and the event pump; the text box (EDIT) is in textbox.cpp.
#include "window/readablecolours.h"
#include "window/toolkitbackend.h"
#include "window/toolkitdrops.h"
#include "window/win32/native.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>
#include <map>
#include <shellapi.h>
#include <vector>
#include <windowsx.h>

namespace toolkit {

using namespace win32;

namespace {

constexpr wchar_t window_class[] = L"VodaduWindow";
constexpr int icon_resource = 1;

HWND main_hwnd = nullptr;
// The control that had the focus when the window was last deactivated (by a dialog or a
// message box); it gets the focus back when the window is active again, as in a dialog.
HWND focus_before_deactivation = nullptr;
HWND tooltips = nullptr;
int next_control_id = 100;
std::map<UINT_PTR, Timer*> timers;

Control* control_of(HWND handle) {
    return reinterpret_cast<Control*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
}

// Takes the control under a WM_CTLCOLOR* message and its device context; gives the brush
// that paints its background, or nullptr for the default. A box on a fixed background (the
// attention colour) gets the text that reads best on it, and a label's fixed colour is made
// readable on the window's face (readablecolours.h): a dark or high-contrast scheme would
// leave either hard to read.
HBRUSH colour_control(HWND handle, HDC context) {
    Control* control = control_of(handle);
    const auto fixed = [](Colour colour) { return !(colour & 0x80000000u); };
    if (auto* box = dynamic_cast<TextBox*>(control)) {
        const Colour back = box->back_colour();
        ::SetTextColor(context, fixed(back) ? text_on_fixed_background(back)
                                            : native_colour(box->fore_colour()));
        ::SetBkColor(context, native_colour(back));
        return brush_of(back);
    }
    if (auto* label = dynamic_cast<Label*>(control)) {
        const Colour fore = label->fore_colour();
        ::SetTextColor(context, fixed(fore) ? readable_on(fore, native_colour(button_face))
                                            : native_colour(fore));
        ::SetBkColor(context, native_colour(button_face));
        return brush_of(button_face);
    }
    return nullptr;
}

LRESULT CALLBACK window_proc(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wparam) == BN_CLICKED && lparam)
            if (auto* button = dynamic_cast<Button*>(control_of(HWND(lparam)));
                button && button->on_click)
                button->on_click();
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (HBRUSH brush = colour_control(HWND(lparam), HDC(wparam)))
            return LRESULT(brush);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
            if (const HWND focus = ::GetFocus(); focus && ::IsChild(handle, focus))
                focus_before_deactivation = focus;
        } else if (focus_before_deactivation && ::IsWindow(focus_before_deactivation)) {
            ::SetFocus(focus_before_deactivation);
        }
        return 0;
    case WM_DROPFILES: {
        const auto drop = HDROP(wparam);
        std::vector<dropped_item> items(::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
        for (UINT i = 0; i < items.size(); ++i) {
            std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(::DragQueryFileW(drop, i, path.data(), UINT(path.size())));
            items[i] = narrow(path);
        }
        ::DragFinish(drop);
        if (auto* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(handle, GWLP_USERDATA)))
            deliver_drop(*window, items);
        return 0;
    }
    case WM_TIMER:
        if (auto found = timers.find(wparam); found != timers.end() && found->second->on_tick)
            found->second->on_tick();
        return 0;
    case WM_CLOSE:
        if (handle == main_hwnd)
            if (auto* window =
                    reinterpret_cast<Window*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
                window && window->on_close)
                window->on_close();
        return 0;
    }
    return ::DefWindowProcW(handle, message, wparam, lparam);
}

void register_class() {
    static bool registered = false;
    if (registered)
        return;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                        ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = window_proc;
    type.hInstance = instance;
    type.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(icon_resource));
    type.hIconSm =
        HICON(::LoadImageW(instance, MAKEINTRESOURCEW(icon_resource), IMAGE_ICON,
                           ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    type.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    type.lpszClassName = window_class;
    ::RegisterClassExW(&type);
    registered = true;
}

// Takes a label's native window, its place and its design caption; widens the label where
// its font draws the caption wider than its place, so that no fixed caption is cut ("KB  "
// in Tahoma under Wine). Captions set later are cut at the label's edge.
void fit_caption(HWND handle, const twips_place& where, const std::string& caption) {
    const HDC context = ::GetDC(handle);
    const HGDIOBJ previous =
        ::SelectObject(context, HGDIOBJ(::SendMessageW(handle, WM_GETFONT, 0, 0)));
    // Trailing blanks ("KB  ") need no room of their own.
    std::wstring text = widen(caption);
    text.erase(text.find_last_not_of(L' ') + 1);
    SIZE extent{};
    ::GetTextExtentPoint32W(context, text.c_str(), int(text.size()), &extent);
    ::SelectObject(context, previous);
    ::ReleaseDC(handle, context);
    const int width = std::max(pixels(where.width), int(extent.cx));
    ::SetWindowPos(handle, nullptr, 0, 0, width, pixels(where.height),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Takes a control that has just been given the focus; selects its text when it is a text
// box, as the dialog manager does on Tab, so that typing replaces it.
void select_on_focus(HWND control) {
    if (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageW(control, EM_SETSEL, 0, -1);
}

// Takes a message of the pump; gives true when it was for the window's keyboard handling:
// Tab and Shift+Tab move the focus, Enter presses the focused button, as in a dialog.
bool keyboard_message(MSG& message) {
    if (!main_hwnd || !::IsChild(main_hwnd, message.hwnd))
        return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        dynamic_cast<Button*>(control_of(message.hwnd))) {
        ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    return ::IsDialogMessageW(main_hwnd, &message) != FALSE;
}

void dispatch(MSG& message) {
    if (keyboard_message(message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

} // namespace

HWND win32::make_native(Control& control, HWND parent, const wchar_t* type, const std::string& text,
                        DWORD style, DWORD extended_style, const Font& font) {
    const twips_place& where = control.where();
    const HWND handle = ::CreateWindowExW(
        extended_style, type, widen(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
        pixels(where.left), pixels(where.top), pixels(where.width), pixels(where.height), parent,
        HMENU(INT_PTR(next_control_id++)), ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(handle, GWLP_USERDATA, LONG_PTR(&control));
    ::SetWindowPos(handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageW(handle, WM_SETFONT, WPARAM(font_of(font)), FALSE);
    return handle;
}

std::string win32::text_of(void* handle) {
    const int length = ::GetWindowTextLengthW(HWND(handle));
    std::wstring text(std::size_t(length) + 1, L'\0');
    text.resize(std::size_t(::GetWindowTextW(HWND(handle), text.data(), length + 1)));
    return narrow(text);
}

Font win32::own_font(const Window& window, const Font& font) {
    return font.points > 0 ? font : window.font();
}

HWND win32::main_window() {
    return main_hwnd;
}

void* backend::make_window(Window& window, int width, int height) {
    register_class();
    // The window paints its background under every control: frames and rectangles draw
    // only their lines. A pop-up with a caption looks and acts as an overlapped window; owned
    // by the hidden window of the task-list request, Wine makes it a dialog for the window
    // manager, which focuses it (openbox never focuses a normal window kept out of the task
    // bar, neither when it opens nor when a message box over it closes).
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, pixels(width), pixels(height)};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int outer_width = frame.right - frame.left, outer_height = frame.bottom - frame.top;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const HWND handle =
        ::CreateWindowExW(0, window_class, widen(window.caption()).c_str(), style,
                          work.left + (work.right - work.left - outer_width) / 2,
                          work.top + (work.bottom - work.top - outer_height) / 2, outer_width,
                          outer_height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(handle, GWLP_USERDATA, LONG_PTR(&window));
    main_hwnd = handle;
    tooltips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
    return handle;
}

void backend::destroy_window(Window& window) {
    ::DestroyWindow(HWND(window.native()));
    if (main_hwnd == window.native())
        main_hwnd = nullptr;
}

void backend::take_file_drops(Window& window) {
    ::DragAcceptFiles(HWND(window.native()), TRUE);
}

void backend::show_window(Window& window) {
    const HWND handle = HWND(window.native());
    ::ShowWindow(handle, SW_SHOWNORMAL);
    ::UpdateWindow(handle);
    // The first control of the focus order has the focus, and gets it back whenever the
    // window is activated before any other control had it.
    focus_before_deactivation = ::GetNextDlgTabItem(handle, nullptr, FALSE);
    if (focus_before_deactivation) {
        ::SetFocus(focus_before_deactivation);
        select_on_focus(focus_before_deactivation);
    }
}

void backend::set_focus_order(Window&, const std::vector<Control*>& order) {
    HWND previous = HWND_TOP;
    for (Control* control : order) {
        const HWND handle = HWND(control->native());
        ::SetWindowLongPtrW(handle, GWL_STYLE, ::GetWindowLongPtrW(handle, GWL_STYLE) | WS_TABSTOP);
        ::SetWindowPos(handle, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = handle;
    }
}

void backend::hide_from_task_list(Window& window) {
    // An owned window is never listed in the task bar; its owner is a window never shown.
    // WS_EX_TOOLWINDOW would do as well on Windows, but Wine then draws a tool window's small
    // caption itself, undecorated by the window manager, leaves it out of Alt+Tab, and
    // openbox still gives it no focus.
    static const HWND owner = ::CreateWindowExW(0, window_class, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(HWND(window.native()), GWLP_HWNDPARENT, LONG_PTR(owner));
}

void backend::destroy_control(Control& control) {
    ::DestroyWindow(HWND(control.native()));
}

void backend::show_tooltip(Control& control, const std::string& text) {
    const bool added = !control.tooltip().empty();
    std::wstring wide = widen(text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = HWND(control.window().native());
    tool.uId = UINT_PTR(control.native());
    tool.lpszText = wide.data();
    ::SendMessageW(tooltips, added ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, LPARAM(&tool));
}

void backend::set_reader_name(Control&, const std::string&) {
    // A Win32 control's name for screen readers is set only through the accessibility
    // annotation interfaces, which this backend does not use: readers fall back on their
    // own guess from the text nearby.
}

void backend::give_focus(Control& control) {
    ::SetFocus(HWND(control.native()));
    select_on_focus(HWND(control.native()));
}

bool backend::has_focus(const Control& control) {
    return ::GetFocus() == HWND(control.native());
}

void backend::show_fore_colour(Control& control, Colour) {
    // WM_CTLCOLOR* reads the colour as the control repaints.
    ::InvalidateRect(HWND(control.native()), nullptr, TRUE);
}

void* backend::make_button(Button& button, const std::string& caption, Font font) {
    Window& window = button.window();
    return make_native(button, HWND(window.native()), L"BUTTON", caption, BS_PUSHBUTTON, 0,
                       own_font(window, font));
}

std::string backend::button_caption(const Button& button) {
    return text_of(button.native());
}

void* backend::make_label(Label& label, const std::string& caption, Font font,
                          Alignment alignment) {
    Window& window = label.window();
    // A caption stays on one line, as the labels are one line high.
    const DWORD align = alignment == Alignment::centre ? SS_CENTER : SS_LEFTNOWORDWRAP;
    // SS_NOTIFY lets the tooltip see the mouse over the label.
    const HWND handle = make_native(label, HWND(window.native()), L"STATIC", caption,
                                    align | SS_NOPREFIX | SS_NOTIFY, 0, own_font(window, font));
    fit_caption(handle, label.where(), caption);
    return handle;
}

std::string backend::label_caption(const Label& label) {
    return text_of(label.native());
}

void backend::set_label_caption(Label& label, const std::string& text) {
    ::SetWindowTextW(HWND(label.native()), widen(text).c_str());
}

void* backend::make_frame(Frame& frame, const std::string& caption, Font font) {
    Window& window = frame.window();
    return make_native(frame, HWND(window.native()), L"BUTTON", caption, BS_GROUPBOX, 0,
                       own_font(window, font));
}

std::string backend::frame_caption(const Frame& frame) {
    return text_of(frame.native());
}

void* backend::make_shape(Shape& shape) {
    Window& window = shape.window();
    return make_native(shape, HWND(window.native()), L"STATIC", "", SS_BLACKFRAME, 0,
                       window.font());
}

void* backend::make_progress_bar(ProgressBar& bar) {
    Window& window = bar.window();
    const HWND handle =
        make_native(bar, HWND(window.native()), PROGRESS_CLASSW, "", 0, 0, window.font());
    ::SendMessageW(handle, PBM_SETRANGE32, 0, 100);
    return handle;
}

void backend::show_progress(ProgressBar& bar) {
    ::SendMessageW(HWND(bar.native()), PBM_SETPOS, WPARAM(std::lround(bar.Value())), 0);
}

void* backend::make_timer(Timer& timer) {
    // SetTimer names the timer by the object itself; it has no native handle.
    timers[UINT_PTR(&timer)] = &timer;
    return nullptr;
}

void backend::destroy_timer(Timer& timer) {
    ::KillTimer(HWND(timer.window().native()), UINT_PTR(&timer));
    timers.erase(UINT_PTR(&timer));
}

void backend::set_timer_interval(Timer& timer) {
    if (timer.running())
        start_timer(timer);
}

void backend::start_timer(Timer& timer) {
    ::SetTimer(HWND(timer.window().native()), UINT_PTR(&timer), UINT(timer.interval()), nullptr);
}

void backend::run_pending_events() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            end_program();
        dispatch(message);
    }
}

int backend::run_events() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatch(message);
    return 0;
}

} // namespace toolkit
