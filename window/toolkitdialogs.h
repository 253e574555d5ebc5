// Modal message boxes and the common file dialog of the window toolkit.
#pragma once

#include <QString>

class QWidget;

namespace toolkit {

// Message-box styles: icon and buttons.
inline constexpr int styleerror = 16;       // error icon, OK
inline constexpr int stylequestion = 36;    // question icon, Yes and No
inline constexpr int styleinformation = 64; // information icon, OK

// Answers of a message box.
inline constexpr int answerok = 1;
inline constexpr int answeryes = 6;
inline constexpr int answerno = 7;

// Shows a modal message box whose prompt holds lines joined by CR LF; gives the button
// pressed (answeryes for Yes; anything else counts as No).
int msgbox(const QString& prompt, int style, const QString& title);

// Makes window the owner of every message box from now on: each opens over it as its
// child and, once closed, gives the keyboard focus back to it. Until then a box belongs to
// whichever window is active as it opens.
void set_dialog_owner(QWidget* window);

// Dialog actions.
inline constexpr int actionopen = 1;
inline constexpr int actionsave = 2;

// The common dialog: one object serves every use and keeps its title and file name
// between uses.
class CommonDialog {
public:
    explicit CommonDialog(QWidget* owner) : owner_(owner) {}

    QString DialogTitle;
    QString FileName;

    // Shows the open (actionopen) or save (actionsave) dialog, modal, preset with
    // FileName. On a chosen file FileName becomes its full path and the process's current
    // directory becomes its folder; a cancel leaves FileName as it stood and is no failure.
    // The owner is active again once the dialog has closed.
    void Action(int action);

    // Does what choosing the file at path in the dialog does, without showing it.
    void choose_file(const QString& path);

private:
    QWidget* owner_;
};

} // namespace toolkit
