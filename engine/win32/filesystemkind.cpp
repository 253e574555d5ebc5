// Win32 mechanism only: a folder's volume type and whether it is read-only.
#include "engine/filesystemkind.h"

#include "engine/filesystemkind_system.h"
#include "engine/win32/longpath.h"

#include <windows.h>

#include <cwchar>

namespace {

// Takes a folder; gives the root of its volume (in the long form), or an empty path.
std::wstring volume_root_of(const std::filesystem::path& folder) {
    const std::wstring path = win32_long_path(folder);
    std::wstring root(path.size() + 2, L'\0');
    if (!::GetVolumePathNameW(path.c_str(), root.data(), DWORD(root.size())))
        return {};
    root.resize(std::wcslen(root.c_str()));
    return root;
}

} // namespace

std::string file_system_type_of(const std::filesystem::path& folder) {
    const std::wstring root = volume_root_of(folder);
    wchar_t name[MAX_PATH + 1] = {};
    if (root.empty() || !::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr,
                                                 nullptr, name, MAX_PATH + 1))
        return "";
    std::string type;
    for (const wchar_t* c = name; *c != 0; ++c)
        type += *c < 0x80 ? static_cast<char>(*c) : '?';
    return type;
}

std::optional<std::string> why_system_refuses_new_files(const std::filesystem::path& folder) {
    const std::wstring root = volume_root_of(folder);
    DWORD flags = 0;
    if (root.empty() ||
        !::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return std::nullopt;
    if ((flags & FILE_READ_ONLY_VOLUME) != 0)
        return read_only_medium_reason();
    return std::nullopt;
}

std::string read_only_medium_reason() {
    return "Read-only volume";
}
