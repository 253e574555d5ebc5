// What the toolkit's neutral part asks of its backend: the event pump's own pass and the
// dialogs as they are really shown.
#pragma once

#include <optional>
#include <string>

namespace toolkit {

class Window;

// Runs every pending window event, then returns.
void run_pending_events();

// Shows a real message box (the active window its owner); gives the button pressed.
int shown_message_box(const std::string& prompt, int style, const std::string& title);

// Shows the real open or save dialog with its title, preset with a name; gives the chosen
// file's full path, or nothing when the dialog was cancelled.
std::optional<std::string> shown_file_dialog(Window& owner, const std::string& title, int action,
                                             const std::string& presetname);

} // namespace toolkit
