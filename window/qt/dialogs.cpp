// The real message boxes (QMessageBox) and file dialogs (QFileDialog) of the Qt backend.
#include "window/qt/icons.h"
#include "window/qt/qt.h"
#include "window/toolkitbackend.h"
#include "window/toolkitdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace toolkit {

using namespace qt;

namespace {

// Some window managers give the focus back to no window when a dialog closes, above all
// to one kept out of the task list: its owner asks for it again.
void reactivate_owner(QWidget* owner) {
    if (owner && owner->isVisible())
        owner->activateWindow();
}

} // namespace

int backend::shown_message_box(const std::string& prompt, int style, const std::string& title) {
    // Every box belongs to the main window, whichever window is active as it opens.
    QWidget* const owner = main_window() ? main_window() : QApplication::activeWindow();
    QMessageBox box(owner);
    cache_standard_icons(box);
    box.setWindowTitle(qt_text(title));
    // The prompt's lines are joined by CR LF; the label breaks lines at LF alone.
    box.setText(qt_text(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setTextFormat(Qt::PlainText);
    if (style == style_question) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setIcon(style == style_error ? QMessageBox::Critical : QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    reactivate_owner(owner);
    return pressed == QMessageBox::Yes ? answer_yes
           : style == style_question   ? answer_no
                                       : answer_ok;
}

std::optional<std::string> backend::shown_file_dialog(Window& owner, const std::string& title,
                                                      int action, const std::string& preset_name) {
    QFileDialog dialog(widget_of(owner), qt_text(title));
    // Qt's own dialog behaves alike on every desktop; no filter and no initial folder.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(action == action_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(action == action_save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(QDir::currentPath());
    dialog.selectFile(qt_text(preset_name));
    const int result = dialog.exec();
    reactivate_owner(widget_of(owner));
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return utf8(dialog.selectedFiles().constFirst());
}

} // namespace toolkit
