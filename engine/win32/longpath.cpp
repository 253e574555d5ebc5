// Win32 mechanism only: the long form of a path for the Win32 file calls.
#include "engine/win32/longpath.h"

#include <string_view>
#include <windows.h>

namespace {

constexpr std::wstring_view long_prefix = L"\\\\?\\";
constexpr std::wstring_view device_prefix = L"\\\\.\\";
constexpr std::wstring_view unc_prefix = L"\\\\";

// Takes a path as Windows reads it; gives it absolute as GetFullPathNameW makes it, or
// nothing when it cannot.
std::wstring full_path_of(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (length == 0)
            return {};
        // A result that does not fit gives the room it needs, its terminator counted.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

} // namespace

std::wstring win32_long_path(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    if (text.starts_with(long_prefix))
        return text;
    const std::wstring full = full_path_of(text);
    if (full.empty())
        return text;
    if (full.starts_with(long_prefix) || full.starts_with(device_prefix))
        return full;
    if (full.starts_with(unc_prefix))
        return std::wstring(long_prefix) + L"UNC\\" + full.substr(unc_prefix.size());
    if (full.size() >= 2 && full[1] == L':')
        return std::wstring(long_prefix) + full;
    return full;
}
