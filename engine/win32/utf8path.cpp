// Win32 mechanism only: the path of a UTF-8 text, in the UTF-16 that Windows names files in.
#include "engine/utf8path.h"

#include <string>
#include <windows.h>

std::filesystem::path path_from_utf8(std::string_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return std::filesystem::path(wide);
}
