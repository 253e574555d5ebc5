// The real message boxes (MessageBoxW) and file dialogs (GetOpenFileNameW,
// GetSaveFileNameW) of the Win32 backend.
#include "window/toolkitbackend.h"
#include "window/toolkitdialogs.h"
#include "window/win32/native.h"

#include <commdlg.h>
#include <vector>

namespace toolkit {

using namespace win32;

int backend::shown_message_box(const std::string& prompt, int style, const std::string& title) {
    // The styles are MessageBox's own: 16 error + OK, 36 question + Yes/No, 64 information.
    HWND owner = ::GetActiveWindow();
    if (!owner)
        owner = main_window();
    const int answer = ::MessageBoxW(owner, widen(prompt).c_str(), widen(title).c_str(),
                                     UINT(style) | MB_SETFOREGROUND);
    return answer == IDYES ? answer_yes : style == style_question ? answer_no : answer_ok;
}

std::optional<std::string> backend::shown_file_dialog(Window& owner, const std::string& title,
                                                      int action, const std::string& preset_name) {
    // Room for a long path, as the manifest allows them.
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring preset = widen(preset_name);
    preset.copy(name.data(), name.size() - 1);
    const std::wstring caption = widen(title);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = HWND(owner.native());
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = DWORD(name.size());
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (action == action_save) {
        if (!::GetSaveFileNameW(&dialog))
            return std::nullopt;
    } else {
        dialog.Flags |= OFN_FILEMUSTEXIST;
        if (!::GetOpenFileNameW(&dialog))
            return std::nullopt;
    }
    return narrow(name.data());
}

} // namespace toolkit
