// Win32 mechanism only: the current folder, asked of the system with room for any length.
#include "engine/currentfolder.h"

#include <string>
#include <windows.h>

std::filesystem::path current_folder(std::error_code& error) {
    error.clear();
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(DWORD(folder.size()), folder.data());
        if (length == 0) {
            error = std::error_code(int(::GetLastError()), std::system_category());
            return {};
        }
        // A folder that does not fit gives the room it needs, its terminator counted.
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
}
