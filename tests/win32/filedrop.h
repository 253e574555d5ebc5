// A drop of files as Explorer makes one, for sending to a window as WM_DROPFILES.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include <windows.h>

#include <shlobj.h>

// Takes file paths; gives the handle of a drop of those files, which the window that takes
// the WM_DROPFILES frees.
inline HDROP drop_of(const std::vector<std::filesystem::path>& files) {
    std::wstring names;
    for (const std::filesystem::path& file : files)
        names += file.wstring() + L'\0';
    names += L'\0';
    const HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(drop + 1));
    ::GlobalUnlock(memory);
    return HDROP(memory);
}
