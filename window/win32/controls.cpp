// The window and its controls as Win32 windows: BUTTON, STATIC, the comctl32 progress bar
// and tooltips, SetTimer, and the event pump; the text box (EDIT) is in textbox.cpp.
#include "window/readablecolours.h"
#include "window/toolkitbackend.h"
#include "window/win32/native.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>
#include <map>
#include <shellapi.h>
#include <windowsx.h>

namespace toolkit {

using namespace win32;

namespace {

constexpr wchar_t windowclass[] = L"VodaduWindow";
constexpr int iconresource = 1;

HWND mainhwnd = nullptr;
// The control that had the focus when the window was last deactivated (by a dialog or a
// message box); it gets the focus back when the window is active again, as in a dialog.
HWND focusbeforedeactivation = nullptr;
HWND tooltips = nullptr;
int nextcontrolid = 100;
std::map<UINT_PTR, Timer*> timers;

Control* controlof(HWND handle) {
    return reinterpret_cast<Control*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
}

// Takes the control under a WM_CTLCOLOR* message and its device context; gives the brush
// that paints its background, or nullptr for the default. A box on a fixed background (the
// attention colour) gets the text that reads best on it, and a label's fixed colour is made
// readable on the window's face (readablecolours.h): a dark or high-contrast scheme would
// leave either hard to read.
HBRUSH colourcontrol(HWND handle, HDC context) {
    Control* control = controlof(handle);
    const auto fixed = [](Colour colour) { return !(colour & 0x80000000u); };
    if (auto* box = dynamic_cast<TextBox*>(control)) {
        const Colour back = box->backcolour();
        ::SetTextColor(context, fixed(back) ? text_on_fixed_background(back)
                                            : nativecolour(box->forecolour()));
        ::SetBkColor(context, nativecolour(back));
        return brushof(back);
    }
    if (auto* label = dynamic_cast<Label*>(control)) {
        const Colour fore = label->forecolour();
        ::SetTextColor(context, fixed(fore) ? readable_on(fore, nativecolour(buttonface))
                                            : nativecolour(fore));
        ::SetBkColor(context, nativecolour(buttonface));
        return brushof(buttonface);
    }
    return nullptr;
}

LRESULT CALLBACK windowproc(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wparam) == BN_CLICKED && lparam)
            if (auto* button = dynamic_cast<Button*>(controlof(HWND(lparam)));
                button && button->onclick)
                button->onclick();
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (HBRUSH brush = colourcontrol(HWND(lparam), HDC(wparam)))
            return LRESULT(brush);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
            if (const HWND focus = ::GetFocus(); focus && ::IsChild(handle, focus))
                focusbeforedeactivation = focus;
        } else if (focusbeforedeactivation && ::IsWindow(focusbeforedeactivation)) {
            ::SetFocus(focusbeforedeactivation);
        }
        return 0;
    case WM_DROPFILES: {
        const auto drop = HDROP(wparam);
        auto* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
        if (window && window->onfiledrop && ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
            std::wstring path(::DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
            path.resize(::DragQueryFileW(drop, 0, path.data(), UINT(path.size())));
            const DWORD attributes = ::GetFileAttributesW(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                window->onfiledrop(narrow(path));
        }
        ::DragFinish(drop);
        return 0;
    }
    case WM_TIMER:
        if (auto found = timers.find(wparam); found != timers.end() && found->second->ontick)
            found->second->ontick();
        return 0;
    case WM_CLOSE:
        if (handle == mainhwnd)
            if (auto* window =
                    reinterpret_cast<Window*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
                window && window->onclose)
                window->onclose();
        return 0;
    }
    return ::DefWindowProcW(handle, message, wparam, lparam);
}

void registerclass() {
    static bool registered = false;
    if (registered)
        return;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                        ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = windowproc;
    type.hInstance = instance;
    type.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(iconresource));
    type.hIconSm =
        HICON(::LoadImageW(instance, MAKEINTRESOURCEW(iconresource), IMAGE_ICON,
                           ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    type.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    type.lpszClassName = windowclass;
    ::RegisterClassExW(&type);
    registered = true;
}

// Takes a label and its design caption; widens the label where its font draws the caption
// wider than the label's place, so that no fixed caption is cut ("KB  " in Tahoma under
// Wine). Captions set later are cut at the label's edge.
void fitcaption(Label& label, const std::string& caption) {
    const HWND handle = HWND(label.native());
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
    const int width = std::max(pixels(label.where().width), int(extent.cx));
    ::SetWindowPos(handle, nullptr, 0, 0, width, pixels(label.where().height),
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
bool keyboardmessage(MSG& message) {
    if (!mainhwnd || !::IsChild(mainhwnd, message.hwnd))
        return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        dynamic_cast<Button*>(controlof(message.hwnd))) {
        ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    return ::IsDialogMessageW(mainhwnd, &message) != FALSE;
}

void dispatch(MSG& message) {
    if (keyboardmessage(message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

} // namespace

HWND win32::makenative(Control& control, HWND parent, const wchar_t* type, const std::string& text,
                       DWORD style, DWORD extendedstyle, const Font& font) {
    const Twips& where = control.where();
    const HWND handle = ::CreateWindowExW(
        extendedstyle, type, widen(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
        pixels(where.left), pixels(where.top), pixels(where.width), pixels(where.height), parent,
        HMENU(INT_PTR(nextcontrolid++)), ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(handle, GWLP_USERDATA, LONG_PTR(&control));
    ::SetWindowPos(handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageW(handle, WM_SETFONT, WPARAM(fontof(font)), FALSE);
    return handle;
}

std::string win32::textof(void* handle) {
    const int length = ::GetWindowTextLengthW(HWND(handle));
    std::wstring text(std::size_t(length) + 1, L'\0');
    text.resize(std::size_t(::GetWindowTextW(HWND(handle), text.data(), length + 1)));
    return narrow(text);
}

Font win32::ownfont(const Window& window, const Font& font) {
    return font.points > 0 ? font : window.font();
}

HWND win32::mainwindow() {
    return mainhwnd;
}

Window::Window(const std::string& caption, int width, int height, Font font)
    : caption_(caption), font_(font) {
    registerclass();
    // The window paints its background under every control: frames and rectangles draw
    // only their lines. A pop-up with a caption looks and acts as an overlapped window; owned
    // by the hidden window of the task-list request, Wine makes it a dialog for the window
    // manager, which focuses it (openbox never focuses a normal window kept out of the task
    // bar, neither when it opens nor when a message box over it closes).
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, pixels(width), pixels(height)};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int outerwidth = frame.right - frame.left, outerheight = frame.bottom - frame.top;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const HWND handle =
        ::CreateWindowExW(0, windowclass, widen(caption).c_str(), style,
                          work.left + (work.right - work.left - outerwidth) / 2,
                          work.top + (work.bottom - work.top - outerheight) / 2, outerwidth,
                          outerheight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(handle, GWLP_USERDATA, LONG_PTR(this));
    native_ = handle;
    mainhwnd = handle;
    tooltips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

Window::~Window() {
    ::DestroyWindow(HWND(native_));
    if (mainhwnd == native_)
        mainhwnd = nullptr;
}

void Window::accept_file_drops(std::function<void(const std::string&)> dropped) {
    onfiledrop = std::move(dropped);
    ::DragAcceptFiles(HWND(native_), TRUE);
}

void Window::show() {
    ::ShowWindow(HWND(native_), SW_SHOWNORMAL);
    ::UpdateWindow(HWND(native_));
    // The first control of the focus order has the focus, and gets it back whenever the
    // window is activated before any other control had it.
    focusbeforedeactivation = ::GetNextDlgTabItem(HWND(native_), nullptr, FALSE);
    if (focusbeforedeactivation) {
        ::SetFocus(focusbeforedeactivation);
        select_on_focus(focusbeforedeactivation);
    }
}

void Window::set_focus_order(const std::vector<Control*>& order) {
    HWND previous = HWND_TOP;
    for (Control* control : order) {
        const HWND handle = HWND(control->native());
        ::SetWindowLongPtrW(handle, GWL_STYLE, ::GetWindowLongPtrW(handle, GWL_STYLE) | WS_TABSTOP);
        ::SetWindowPos(handle, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = handle;
    }
}

Control::Control(Window& window, const char* name, Twips where)
    : window_(window), name_(name), where_(where) {}

Control::~Control() {
    ::DestroyWindow(HWND(native_));
}

void Control::settooltip(const std::string& text) {
    const bool added = !tooltip_.empty();
    tooltip_ = text;
    std::wstring wide = widen(text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = HWND(window_.native());
    tool.uId = UINT_PTR(native_);
    tool.lpszText = wide.data();
    ::SendMessageW(tooltips, added ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, LPARAM(&tool));
}

void Control::set_reader_name(const std::string&) {
    // A Win32 control's name for screen readers is set only through the accessibility
    // annotation interfaces, which this backend does not use: readers fall back on their
    // own guess from the text nearby.
}

void Control::setfocus() {
    ::SetFocus(HWND(native_));
    select_on_focus(HWND(native_));
}

bool Control::hasfocus() const {
    return ::GetFocus() == HWND(native_);
}

Button::Button(Window& window, const char* name, const std::string& caption, Twips where, Font font,
               const std::string& tooltip)
    : Control(window, name, where) {
    native_ = makenative(*this, HWND(window.native()), L"BUTTON", caption, BS_PUSHBUTTON, 0,
                         ownfont(window, font));
    settooltip(tooltip);
}

std::string Button::caption() const {
    return textof(native_);
}

Label::Label(Window& window, const char* name, const std::string& caption, Twips where, Font font,
             Alignment alignment, const std::string& tooltip)
    : Control(window, name, where) {
    // A caption stays on one line, as the labels are one line high.
    const DWORD align = alignment == Alignment::centre ? SS_CENTER : SS_LEFTNOWORDWRAP;
    // SS_NOTIFY lets the tooltip see the mouse over the label.
    native_ = makenative(*this, HWND(window.native()), L"STATIC", caption,
                         align | SS_NOPREFIX | SS_NOTIFY, 0, ownfont(window, font));
    if (!tooltip.empty())
        settooltip(tooltip);
    fitcaption(*this, caption);
}

std::string Label::caption() const {
    return textof(native_);
}

void Label::setcaption(const std::string& text) {
    ::SetWindowTextW(HWND(native_), widen(text).c_str());
}

void Label::setforecolour(Colour colour) {
    forecolour_ = colour;
    ::InvalidateRect(HWND(native_), nullptr, TRUE);
}

Frame::Frame(Window& window, const char* name, const std::string& caption, Twips where, Font font)
    : Control(window, name, where) {
    native_ = makenative(*this, HWND(window.native()), L"BUTTON", caption, BS_GROUPBOX, 0,
                         ownfont(window, font));
}

std::string Frame::caption() const {
    return textof(native_);
}

Shape::Shape(Window& window, const char* name, Twips where) : Control(window, name, where) {
    native_ =
        makenative(*this, HWND(window.native()), L"STATIC", "", SS_BLACKFRAME, 0, window.font());
}

ProgressBar::ProgressBar(Window& window, const char* name, Twips where, const std::string& tooltip)
    : Control(window, name, where) {
    native_ = makenative(*this, HWND(window.native()), PROGRESS_CLASSW, "", 0, 0, window.font());
    ::SendMessageW(HWND(native_), PBM_SETRANGE32, 0, 100);
    settooltip(tooltip);
}

void ProgressBar::setValue(float value) {
    value_ = value;
    ::SendMessageW(HWND(native_), PBM_SETPOS, WPARAM(std::lround(value)), 0);
}

Timer::Timer(Window& window, const char* name, int interval)
    : window_(window), name_(name), interval_(interval) {
    timers[UINT_PTR(this)] = this;
}

Timer::~Timer() {
    ::KillTimer(HWND(window_.native()), UINT_PTR(this));
    timers.erase(UINT_PTR(this));
}

void Timer::setinterval(int milliseconds) {
    interval_ = milliseconds;
    if (running_)
        start();
}

void Timer::start() {
    running_ = true;
    ::SetTimer(HWND(window_.native()), UINT_PTR(this), UINT(interval_), nullptr);
}

void run_pending_events() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            endprogram();
        dispatch(message);
    }
}

int runevents() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatch(message);
    return 0;
}

void hidefromtasklist(Window& window) {
    // An owned window is never listed in the task bar; its owner is a window never shown.
    // WS_EX_TOOLWINDOW would do as well on Windows, but Wine then draws a tool window's small
    // caption itself, undecorated by the window manager, leaves it out of Alt+Tab, and
    // openbox still gives it no focus.
    static const HWND owner = ::CreateWindowExW(0, windowclass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(HWND(window.native()), GWLP_HWNDPARENT, LONG_PTR(owner));
}

} // namespace toolkit
