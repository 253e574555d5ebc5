// Standard output and standard error of vodadu.exe, which starts without a console of its
// own (-mwindows): those it was given, or the console of the program that started it.
#include "app/console.h"

#include "window/win32/native.h"

#include <string>
#include <windows.h>

namespace {

// Takes the stream; gives its handle, attaching to the parent's console when the program was
// given none, or nothing when there is neither.
HANDLE handle_of(console_stream stream) {
    const DWORD which = stream == console_stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    HANDLE handle = ::GetStdHandle(which);
    if ((!handle || handle == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
        handle = ::GetStdHandle(which);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

} // namespace

void console_write(console_stream stream, std::string_view text) {
    const std::string whole(text);
    if (HANDLE handle = handle_of(stream)) {
        DWORD mode = 0;
        DWORD written = 0;
        const std::wstring wide = toolkit::win32::widen(whole);
        if (::GetConsoleMode(handle, &mode) &&
            ::WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr))
            return;
        if (::WriteFile(handle, whole.data(), DWORD(whole.size()), &written, nullptr))
            return;
    }
    const bool error = stream == console_stream::error;
    ::MessageBoxW(nullptr, toolkit::win32::widen(whole).c_str(), L"Vodadu",
                  error ? MB_ICONERROR : MB_ICONINFORMATION);
}

bool error_is_terminal() {
    DWORD mode = 0;
    HANDLE handle = handle_of(console_stream::error);
    return handle && ::GetConsoleMode(handle, &mode);
}
