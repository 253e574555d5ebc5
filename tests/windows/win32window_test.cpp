// The window on its Win32 controls, as Windows shows it: what the controls hold at start,
// where they lie, the two modes and the floppy size by real mouse messages, the credit
// line's timer, and the commands with queued answers for the message boxes and dialogs.
#include "window/neutral/filecommands.h"
#include "window/neutral/mainwindow.h"
#include "window/neutral/toolkitscript.h"

#include "engine/utf8path.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <algorithm>
#include <chrono>
#include <windows.h>

#include <commctrl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <vector>

namespace fs = std::filesystem;
using namespace toolkit;

namespace {

// Drives a real main window by sending Win32 messages to its native controls and checks the result
// both through the toolkit's accessors and through Win32 calls. The helpers turn a control into
// its handle, then click it, press it or read its painted colour. Each test gets a new window,
// shown and given time to become active, with a temporary folder as the current one. Message boxes
// and file dialogs take their answers from the script, which also records what they would have
// shown, so a test must queue its answers before it presses a button.
HWND handleof(const Control& control) {
    return HWND(control.native());
}

// Runs the window's events for a while.
void pumpfor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        // The events run on this thread, so timers and repaints make progress only while this loop
        // turns; the short sleep keeps it from using a whole processor core.
        doevents();
        ::Sleep(5);
    }
}

// A press and a release of the left button on a control, as the mouse sends them.
void click(const Control& control) {
    ::SendMessageW(handleof(control), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(handleof(control), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The second press of a double click comes as WM_LBUTTONDBLCLK.
void doubleclick(const Control& control) {
    // A whole click comes first, as from a real mouse, so the control's click handler has run
    // before the double click arrives.
    click(control);
    ::SendMessageW(handleof(control), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(handleof(control), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// What a button sends its window when it is pressed.
void press(const Button& button) {
    // SendMessageW returns only when the parent has handled the command, so a test can check the
    // outcome right after press.
    const HWND handle = handleof(button);
    ::SendMessageW(::GetParent(handle), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(handle), BN_CLICKED),
                   LPARAM(handle));
}

// Asks the native edit control for its style bit, so the answer is what Windows will enforce and
// not what the toolkit remembers.
bool readonly(const TextBox& box) {
    return (::GetWindowLongW(handleof(box), GWL_STYLE) & ES_READONLY) != 0;
}

// The colour painted in the middle of a control.
COLORREF painted(const Control& control) {
    // RDW_UPDATENOW paints before the call returns; without it the pixel read below could still
    // show the old colour.
    const HWND handle = handleof(control);
    ::RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT area;
    ::GetClientRect(handle, &area);
    const HDC context = ::GetDC(handle);
    // The pixel lies three from the right edge at half the height, where the short text at the
    // left of a box does not reach.
    const COLORREF colour = ::GetPixel(context, area.right - 3, area.bottom / 2);
    ::ReleaseDC(handle, context);
    return colour;
}

// Base of the window tests: it owns the folder, the scripted answers and the window that a test
// works on.
class Win32Window : public testing::Test {
protected:
    // Shows the window and waits until the window manager has activated it.
    void SetUp() override {
        window.show();
        const auto start = std::chrono::steady_clock::now();
        // The wait ends after five seconds even when the window was never activated, so a desktop
        // that refuses activation makes the focus checks fail instead of hanging the run.
        while (::GetActiveWindow() != HWND(window.form.native()) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            doevents();
            ::Sleep(5);
        }
        // Events that follow the activation, such as focus changes and first paints, get a little
        // more time to arrive.
        pumpfor(std::chrono::milliseconds(50));
    }

    // Makes a source of pseudo-random bytes in the folder; gives its full path.
    std::string makesource(const std::string& name, std::size_t length) {
        // The name is UTF-8 and may hold non-ASCII letters, so it must be converted before it
        // becomes part of a path.
        const fs::path path = folder.path() / path_from_utf8(name);
        writefile(path, randombytes(length, unsigned(length)));
        return utf8_from_path(path);
    }

    // The order of these members matters. The folder must exist before it becomes the current one,
    // and both it and the script are ready before the window is built. Destruction runs the other
    // way, so the window goes first and the folder last.
    TempFolder folder;
    CurrentFolder current{folder.path()};
    ScriptedAnswers script;
    frmmain window;
};

TEST_F(Win32Window, OpensInSizeModeWithEveryControlInPlace) {
    RECT client;
    ::GetClientRect(HWND(window.form.native()), &client);
    // The form is made 6555 by 3330 units large; at 15 units to a pixel that is 437 by 222. The
    // places below follow the same rule: cmdhelp at 5400, 240 lies at 360, 16.
    EXPECT_EQ(client.right, 437);
    EXPECT_EQ(client.bottom, 222);
    EXPECT_EQ(window.splsize.text(), "1400");
    EXPECT_FALSE(readonly(window.splsize));
    EXPECT_TRUE(readonly(window.splnum));
    EXPECT_TRUE(window.splsize.hasfocus());
    EXPECT_EQ(window.current.caption(), "0/0");
    EXPECT_EQ(window.Label8.caption(), "No File Selected");
    EXPECT_EQ(window.Label6.caption(), "Vizari's Vozuzor");
    // EM_GETLIMITTEXT shows that the length limits reached the native edit controls.
    EXPECT_EQ(::SendMessageW(handleof(window.splsize), EM_GETLIMITTEXT, 0, 0), 7);
    EXPECT_EQ(::SendMessageW(handleof(window.splnum), EM_GETLIMITTEXT, 0, 0), 3);
    // A locked box is painted in the button colour and an open one in the window colour, which is
    // how the user sees the current mode.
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
        // Names the control in a failure message, since the checks in this loop are the same for
        // each entry.
        SCOPED_TRACE(place.control->name());
        RECT area;
        ::GetWindowRect(handleof(*place.control), &area);
        ::MapWindowPoints(nullptr, HWND(window.form.native()), reinterpret_cast<POINT*>(&area), 2);
        // GetWindowRect gave screen coordinates; the call above moved both corners of the
        // rectangle into the form's client area, so these compare with the table.
        EXPECT_EQ(area.left, place.left);
        EXPECT_EQ(area.top, place.top);
        EXPECT_EQ(area.right - area.left, place.width);
        EXPECT_EQ(area.bottom - area.top, place.height);
    }
}

TEST_F(Win32Window, ClicksSwitchTheModesAndADoubleClickFillsTheFloppySize) {
    // Number mode empties and locks the size box and opens the number box, so only one of the two
    // can hold a value.
    click(window.splnum);
    EXPECT_EQ(window.splsize.text(), "");
    EXPECT_TRUE(readonly(window.splsize));
    EXPECT_FALSE(readonly(window.splnum));
    EXPECT_EQ(window.splnum.tooltip(), "Enter the number of parts to split ");
    EXPECT_EQ(painted(window.splsize), ::GetSysColor(COLOR_BTNFACE));
    ::SetWindowTextW(handleof(window.splnum), L"12");
    // The number typed just before must be gone after this: going back to size mode clears and
    // locks the number box.
    doubleclick(window.splsize);
    EXPECT_EQ(window.splsize.text(), "1400");
    EXPECT_FALSE(readonly(window.splsize));
    EXPECT_EQ(window.splnum.text(), "");
    EXPECT_TRUE(readonly(window.splnum));
}

TEST_F(Win32Window, TheCreditLineScrollsOnTheTimer) {
    const std::string credit = "Vodadu by Vizari's Vozuzor.";
    // Every caption shown, in order, and when the first change came.
    std::vector<std::string> shown{window.Label6.caption()};
    std::chrono::steady_clock::duration firstchange{};
    const auto start = std::chrono::steady_clock::now();
    // Stops at five captions or after five seconds. If the timer stalls, the list stays short and
    // the comparison below fails.
    while (shown.size() < 5 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        doevents();
        // Only a changed caption is recorded, so polling faster than the timer adds no duplicates.
        if (window.Label6.caption() != shown.back()) {
            if (shown.size() == 1)
                firstchange = std::chrono::steady_clock::now() - start;
            shown.push_back(window.Label6.caption());
        }
        ::Sleep(2);
    }
    // The first tick replaces the designer's name with the whole credit text, and each of the next
    // three takes one more character off its front.
    EXPECT_EQ(shown, (std::vector<std::string>{"Vizari's Vozuzor", credit, credit.substr(1),
                                               credit.substr(2), credit.substr(3)}));
    // The window was made shortly before start; its first tick comes 1500 ms after that.
    EXPECT_GT(firstchange, std::chrono::milliseconds(1300));
}

TEST_F(Win32Window, SplitsWithItsMessagesThenResets) {
    // With the default of 1400 KB a piece holds 1433600 bytes. Two of them take 2867200 of the
    // 3000000, which leaves 132800 bytes, or 129.69 KB, for part 2.
    const std::string source = makesource("data file.bin", 3000000);
    window.openfile.settext(source);
    window.savefile.settext("part");
    // The answers are used in the order of the boxes: confirm the split, close the report, and
    // have the pieces deleted after joining.
    script.messageanswers = {answeryes, answerok, answeryes};
    press(window.cmddoit);
    ASSERT_EQ(script.messages.size(), 3u);
    EXPECT_EQ(script.messages[0].title, "Vodadu - Split Confirm");
    EXPECT_EQ(script.messages[0].prompt,
              "File will be split in 3 parts.\r\n\r\nPart '0 to 1' of 1.37MB\r\n"
              "Part '2' of 129.69KB\r\n\r\n         SPLIT...???");
    EXPECT_EQ(script.messages[1].prompt,
              "Specified file splitted in 3 parts.\r\n\r\nBatch file 'data_file.bin.bat' created.");
    EXPECT_EQ(script.messages[2].prompt, "\r\n'DELETE' pieces after joinig ?' Click YES.");
    EXPECT_EQ(joinpieces(folder.path(), "part", 3), readfile(source));
    // The del line is there because the last question was answered with yes.
    EXPECT_NE(readfile(folder / "data_file.bin.bat").find("del part.2\r\n"), std::string::npos);
    EXPECT_EQ(window.openfile.text(), "");
    EXPECT_EQ(window.splsize.text(), "1400");
    EXPECT_EQ(window.current.caption(), "0/0");
    EXPECT_EQ(window.progress.Value(), 0.0f);
    // The native bar is asked as well, since the toolkit's value alone would not show that the bar
    // on screen was cleared.
    EXPECT_EQ(::SendMessageW(handleof(window.progress), PBM_GETPOS, 0, 0), 0);
}

TEST_F(Win32Window, ARefusalShowsTheSizeThenMarksAndFocusesTheSizeBox) {
    window.openfile.settext(makesource("small.bin", 5000));
    window.savefile.settext("part");
    // 9999 KB is far more than the 5000 bytes of the source, so there is nothing to split.
    window.splsize.settext("9999");
    press(window.cmddoit);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
    EXPECT_EQ(script.messages[0].style, styleerror);
    EXPECT_EQ(window.Label8.caption(), "4.883 KBytes");
    EXPECT_EQ(painted(window.splsize), RGB(255, 255, 0));
    EXPECT_EQ(painted(window.openfile), RGB(255, 255, 0));
    EXPECT_TRUE(window.splsize.hasfocus());
    // The one entry is the source itself: a refused split leaves no piece and no batch file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(Win32Window, BrowseAndSaveFillTheBoxesAndMoveTheCurrentFolder) {
    const std::string source = makesource("my film é.avi", 2000);
    TempFolder out;
    script.fileanswers = {source, utf8_from_path(out / "pieces"), std::nullopt};
    press(window.cmdopen);
    EXPECT_EQ(window.openfile.text(), source);
    // 2000 bytes divided by 1024 is 1.953, shown with two decimals.
    EXPECT_EQ(window.Label8.caption(), "Size is : 1.95KB");
    EXPECT_EQ(window.savefile.text(), "my film é.avi");
    press(window.cmdsave);
    EXPECT_EQ(window.savefile.text(), utf8_from_path(out / "pieces"));
    // Compares the folders by identity, so another spelling of the same path still counts as
    // equal.
    EXPECT_TRUE(fs::equivalent(fs::current_path(), out.path()));
    press(window.cmdsave);
    EXPECT_EQ(window.savefile.text(), " ");
    ASSERT_EQ(script.dialogs.size(), 3u);
    EXPECT_EQ(script.dialogs[0].title, "Vodadu - Select file to split...");
    EXPECT_EQ(script.dialogs[1].title, "Vodadu - Save splitted files as...");
    EXPECT_EQ(script.dialogs[2].presetname, " ");
}

// Takes file paths; gives the handle of a drop of those files, as Explorer makes one.
HDROP dropof(const std::vector<fs::path>& files) {
    // A drop lists its files as one run of characters: each path ends with a NUL, and one more NUL
    // ends the list.
    std::wstring names;
    for (const fs::path& file : files)
        names += file.wstring() + L'\0';
    names += L'\0';
    // GHND gives movable memory filled with zeros, so the header fields not set below are zero.
    // The size is in bytes, hence the factor for wide characters.
    const HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // pFiles is the distance from the start of the header to the names, which follow it directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(drop + 1));
    ::GlobalUnlock(memory);
    // The memory is not freed here: by the rules of WM_DROPFILES its receiver releases it with
    // DragFinish.
    return HDROP(memory);
}

TEST_F(Win32Window, ADroppedFileOrTheStartFileIsChosenAsByBrowse) {
    const std::string source = makesource("dropped.bin", 3000);
    const HWND form = HWND(window.form.native());
    ::SendMessageW(form, WM_DROPFILES, WPARAM(dropof({path_from_utf8(source), "other.bin"})), 0);
    EXPECT_EQ(window.openfile.text(), "") << "a drop of two files changes nothing";
    ::SendMessageW(form, WM_DROPFILES, WPARAM(dropof({path_from_utf8(source)})), 0);
    EXPECT_EQ(window.openfile.text(), source);
    EXPECT_EQ(window.savefile.text(), "dropped.bin");
    EXPECT_EQ(window.Label8.caption(), "Size is : 2.93KB");

    // This file is never made, so the start file is refused with a message and the source dropped
    // before stays chosen.
    const std::string missing = utf8_from_path(folder / "missing.bin");
    open_start_file(window, missing);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].prompt,
              "File '" + missing + "' not found or some unexpected error.");
    EXPECT_EQ(window.openfile.text(), source);
}

TEST_F(Win32Window, SpaceOnTheLockedBoxSwitchesAndAPresetFillsTheSize) {
    // The key press and its character are sent separately, as the keyboard delivers them. The
    // space must switch the mode without ending up in the box as text.
    window.splnum.setfocus();
    ::SendMessageW(handleof(window.splnum), WM_KEYDOWN, VK_SPACE, 0);
    ::SendMessageW(handleof(window.splnum), WM_CHAR, L' ', 0);
    EXPECT_FALSE(readonly(window.splnum));
    EXPECT_EQ(window.splnum.text(), "");
    EXPECT_TRUE(readonly(window.splsize));
    ASSERT_EQ(window.splsize.menu_choices().size(), 5u);
    EXPECT_EQ(window.splsize.menu_choices()[2].caption, "CD 700 MB");
    // Calls the choice's handler directly, because an open context menu would wait for the user.
    window.splsize.menu_choices()[2].chosen();
    EXPECT_EQ(window.splsize.text(), "716800");
    EXPECT_FALSE(readonly(window.splsize));
}

TEST_F(Win32Window, HelpAndAboutShowTheirTexts) {
    press(window.cmdhelp);
    press(window.cmdabout);
    ASSERT_EQ(script.messages.size(), 2u);
    EXPECT_EQ(script.messages[0].title, "HELP - Vodadu ");
    EXPECT_EQ(script.messages[0].style, styleinformation);
    // A search backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(script.messages[0].prompt.rfind(" HELP - Vodadu\r\n\r\nTo Split File\r\n", 0), 0u);
    EXPECT_EQ(script.messages[1].title, "Vodadu - About");
    EXPECT_EQ(script.messages[1].prompt.rfind("Vodadu - Version 1.0\r\n", 0), 0u);
}

} // namespace
