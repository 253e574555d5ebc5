// Modal message boxes and the common file dialog of the window toolkit. While scripted
// answers are in force (toolkitscript.h) they are answered from the script and never shown.
#pragma once

#include <string>

namespace toolkit {

class Window;

// Message-box styles: icon and buttons.
inline constexpr int style_error = 16;       // error icon, OK
inline constexpr int style_question = 36;    // question icon, Yes and No
inline constexpr int style_information = 64; // information icon, OK

// Answers of a message box.
inline constexpr int answer_ok = 1;
inline constexpr int answer_yes = 6;
inline constexpr int answer_no = 7;

// Shows a modal message box whose prompt holds lines joined by CR LF; gives the button
// pressed (answer_yes for Yes; anything else counts as No).
int msg_box(const std::string& prompt, int style, const std::string& title);

// Dialog actions.
inline constexpr int action_open = 1;
inline constexpr int action_save = 2;

// The common dialog: one object serves every use and keeps its title and file name
// between uses.
class CommonDialog {
public:
    explicit CommonDialog(Window& owner) : owner_(owner) {}

    std::string DialogTitle;
    std::string FileName;

    // Shows the open (action_open) or save (action_save) dialog, modal, preset with
    // FileName (with none when that holds blanks alone). On a chosen file FileName becomes
    // its full path and the process's current directory becomes its folder; a cancel leaves
    // FileName as it stood and is no failure. Gives true when a file was chosen.
    bool Action(int action);
    // Takes a path; does what choosing that file in the dialog does.
    void choose_file(const std::string& path);

private:
    Window& owner_;
};

} // namespace toolkit
