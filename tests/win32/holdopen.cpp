// Holds a file open as a program that lets nobody remove or rename it (no delete sharing),
// until told to let go. Usage: holdopen FILE SIGNALFILE: opens FILE, creates SIGNALFILE, and
// exits once SIGNALFILE is gone (0), or with 1 when FILE cannot be opened.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return 1;
    const HANDLE held = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return 1;
    const HANDLE signal = ::CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (signal == INVALID_HANDLE_VALUE)
        return 1;
    ::CloseHandle(signal);
    while (::GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES)
        ::Sleep(10);
    ::CloseHandle(held);
    return 0;
}
