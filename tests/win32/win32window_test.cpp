// The window as the Win32 controls show it: where they lie in pixels, the colours they
// paint, their limits and the bar's drawn value, names beyond ASCII, and drops of Explorer's
// kind. What the window does is tested for either backend in tests/window.
#include "../window/splitfixture.h"
#include "filedrop.h"

#include "window/filecommands.h"

#include <windows.h>

#include <commctrl.h>

namespace fs = std::filesystem;
using namespace toolkit;

namespace {

HWND handle_of(const Control& control) {
    return HWND(control.native());
}

bool readonly(const TextBox& box) {
    return (::GetWindowLongW(handle_of(box), GWL_STYLE) & ES_READONLY) != 0;
}

// The colour painted in the middle of a control.
COLORREF painted(const Control& control) {
    const HWND handle = handle_of(control);
    ::RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT area;
    ::GetClientRect(handle, &area);
    const HDC context = ::GetDC(handle);
    const COLORREF colour = ::GetPixel(context, area.right - 3, area.bottom / 2);
    ::ReleaseDC(handle, context);
    return colour;
}

using Win32Window = SplitTest;

TEST_F(Win32Window, EveryControlLiesInPlaceInPixelsWithItsLimitsAndColours) {
    RECT client;
    ::GetClientRect(HWND(window.form.native()), &client);
    EXPECT_EQ(client.right, 437);
    EXPECT_EQ(client.bottom, 222);
    EXPECT_TRUE(readonly(window.splnum));
    EXPECT_FALSE(readonly(window.splsize));
    EXPECT_EQ(::SendMessageW(handle_of(window.splsize), EM_GETLIMITTEXT, 0, 0), 7);
    EXPECT_EQ(::SendMessageW(handle_of(window.splnum), EM_GETLIMITTEXT, 0, 0), 3);
    EXPECT_EQ(painted(window.splnum), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(painted(window.splsize), ::GetSysColor(COLOR_WINDOW));
    // clang-format off
    const struct { const Control* control; int left, top, width, height; } places[] = {
        {&window.cmdhelp,  360, 16, 65, 25},
        {&window.cmddoit,  360, 112, 65, 25},
        {&window.openfile, 24, 32, 233, 25},
        {&window.splnum,   200, 168, 41, 24},
        {&window.progress, 88, 200, 337, 9},
        {&window.Shape3,   8, 160, 425, 57},
    };
    // clang-format on
    for (const auto& place : places) {
        SCOPED_TRACE(place.control->name());
        RECT area;
        ::GetWindowRect(handle_of(*place.control), &area);
        ::MapWindowPoints(nullptr, HWND(window.form.native()), reinterpret_cast<POINT*>(&area), 2);
        EXPECT_EQ(area.left, place.left);
        EXPECT_EQ(area.top, place.top);
        EXPECT_EQ(area.right - area.left, place.width);
        EXPECT_EQ(area.bottom - area.top, place.height);
    }
}

TEST_F(Win32Window, ModesMarksAndTheBarArePaintedAsTheirValuesSay) {
    window_input::click(window.splnum);
    EXPECT_TRUE(readonly(window.splsize));
    EXPECT_FALSE(readonly(window.splnum));
    EXPECT_EQ(painted(window.splsize), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(painted(window.splnum), ::GetSysColor(COLOR_WINDOW));
    window.openfile.set_back_colour(attention);
    EXPECT_EQ(painted(window.openfile), RGB(255, 255, 0));
    window.progress.setValue(100.0f / 3.0f);
    EXPECT_EQ(::SendMessageW(handle_of(window.progress), PBM_GETPOS, 0, 0), 33);
}

TEST_F(Win32Window, NamesBeyondAsciiSurviveBrowseSaveAndTheSplit) {
    const std::string source = make_source("my film é.avi", 2000);
    temp_folder out;
    script.file_answers = {source, utf8_from_path(out / "piècès")};
    window_input::click(window.cmdopen);
    EXPECT_EQ(window.openfile.text(), source);
    EXPECT_EQ(window.Label8.caption(), "Size is : 1.95KB");
    EXPECT_EQ(window.savefile.text(), "my film é.avi");
    window_input::click(window.cmdsave);
    EXPECT_EQ(window.savefile.text(), utf8_from_path(out / "piècès"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), out.path()));
    window.splsize.set_text("1");
    script.message_answers = {answer_yes, answer_ok, answer_no};
    window_input::click(window.cmddoit);
    ASSERT_EQ(script.messages.size(), 3u);
    // The pieces' and the batch file's names keep only characters that cmd reads alike
    // in every code page.
    EXPECT_EQ(join_pieces(out.path(), "pi__c__s", 2), read_file(path_from_utf8(source)));
    EXPECT_TRUE(fs::exists(out.path() / "my_film__.avi.bat"));
}

TEST_F(Win32Window, ADropOfTwoFilesOrOfAFolderChangesNothing) {
    const std::string source = make_source("dropped.bin", 3000);
    const HWND form = HWND(window.form.native());
    ::SendMessageW(form, WM_DROPFILES, WPARAM(drop_of({path_from_utf8(source), "other.bin"})), 0);
    ::SendMessageW(form, WM_DROPFILES, WPARAM(drop_of({folder.path()})), 0);
    EXPECT_EQ(window.openfile.text(), "");
    EXPECT_EQ(window.Label8.caption(), "No File Selected");
}

} // namespace

namespace {

// Takes a control; gives its place in the window's client area, in pixels.
RECT place_of(const Control& control) {
    RECT place;
    ::GetWindowRect(handle_of(control), &place);
    ::MapWindowPoints(nullptr, ::GetParent(handle_of(control)), reinterpret_cast<POINT*>(&place),
                      2);
    return place;
}

// Takes a label; gives the width its caption, trailing blanks aside, takes in its font.
int text_width(const Label& label) {
    const HWND handle = handle_of(label);
    std::wstring text(64, L'\0');
    text.resize(std::size_t(::GetWindowTextW(handle, text.data(), int(text.size()))));
    text.erase(text.find_last_not_of(L' ') + 1);
    const HDC context = ::GetDC(handle);
    const HGDIOBJ previous =
        ::SelectObject(context, HGDIOBJ(::SendMessageW(handle, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32W(context, text.c_str(), int(text.size()), &extent);
    ::SelectObject(context, previous);
    ::ReleaseDC(handle, context);
    return extent.cx;
}

} // namespace

TEST_F(Win32Window, TheBottomBandsLabelsHoldTheirTextsApartAndTheSizeLineStaysInItsFrame) {
    // Left to right, as the band reads: each caption fits its label, and what each draws
    // (a label's text, a box's frame) ends at least a pixel before the next begins.
    const Control* band[] = {&window.Label2,    &window.splsize, &window.Label4, &window.Label1[0],
                             &window.Label1[1], &window.splnum,  &window.Label3};
    const auto drawn = [](const Control& control) {
        RECT place = place_of(control);
        if (const auto* label = dynamic_cast<const Label*>(&control)) {
            const bool centred = ::GetWindowLongW(handle_of(*label), GWL_STYLE) & SS_CENTER;
            const int width = text_width(*label), room = int(place.right - place.left) - width;
            EXPECT_GE(room, 0) << "the caption is cut";
            place.left += centred ? room / 2 : 0;
            place.right = place.left + width;
        }
        return place;
    };
    for (std::size_t i = 0; i + 1 < std::size(band); ++i) {
        SCOPED_TRACE(band[i]->name());
        EXPECT_LT(drawn(*band[i]).right, drawn(*band[i + 1]).left);
    }
    // A label paints its background: over the frame's line, its last column, it would cut a
    // gap in it.
    EXPECT_LE(place_of(window.Label8).right, place_of(window.Shape2).right - 1);
}
