// The toolkit's message boxes and file dialog, shown or answered from a script.
#include "window/toolkitdialogs.h"
#include "window/toolkiticons.h"
#include "window/toolkitscript.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace toolkit {

namespace {

QPointer<QWidget> dialog_owner;

// Some window managers give the focus back to no window when a dialog closes, above all
// to one kept out of the task list: its owner asks for it again.
void reactivate_owner(QWidget* owner) {
    if (owner && owner->isVisible())
        owner->activateWindow();
}

int scriptedanswer(ScriptedAnswers& script, const MessageAsked& asked) {
    script.messages.push_back(asked);
    if (script.whenasked)
        script.whenasked(asked);
    if (script.messageanswers.empty())
        return asked.style == stylequestion ? answerno : answerok;
    const int answer = script.messageanswers.front();
    script.messageanswers.pop_front();
    return answer;
}

int shownmessage(const QString& prompt, int style, const QString& title) {
    QWidget* const owner = dialog_owner ? dialog_owner.data() : QApplication::activeWindow();
    QMessageBox box(owner);
    cache_standard_icons(box);
    box.setWindowTitle(title);
    // The prompt's lines are joined by CR LF; the label breaks lines at LF alone.
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setTextFormat(Qt::PlainText);
    if (style == stylequestion) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setIcon(style == styleerror ? QMessageBox::Critical : QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    reactivate_owner(owner);
    return pressed == QMessageBox::Yes ? answeryes : style == stylequestion ? answerno : answerok;
}

std::optional<QString> scriptedfile(ScriptedAnswers& script, const DialogAsked& asked) {
    script.dialogs.push_back(asked);
    if (script.fileanswers.empty())
        return std::nullopt;
    std::optional<QString> answer = script.fileanswers.front();
    script.fileanswers.pop_front();
    return answer;
}

std::optional<QString> shownfile(QWidget* owner, const QString& title, int action,
                                 const QString& presetname) {
    QFileDialog dialog(owner, title);
    // Qt's own dialog behaves alike on every desktop; no filter and no initial folder.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(action == actionsave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(action == actionsave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(QDir::currentPath());
    dialog.selectFile(presetname);
    const int result = dialog.exec();
    reactivate_owner(owner);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

int msgbox(const QString& prompt, int style, const QString& title) {
    if (ScriptedAnswers* script = ScriptedAnswers::active())
        return scriptedanswer(*script, {prompt, style, title});
    return shownmessage(prompt, style, title);
}

void set_dialog_owner(QWidget* window) {
    dialog_owner = window;
}

void CommonDialog::Action(int action) {
    std::optional<QString> chosen;
    if (ScriptedAnswers* script = ScriptedAnswers::active())
        chosen = scriptedfile(*script, {DialogTitle, action, FileName});
    else
        chosen = shownfile(owner_, DialogTitle, action, FileName);
    if (chosen)
        choose_file(*chosen);
}

void CommonDialog::choose_file(const QString& path) {
    const QFileInfo file(path);
    FileName = QDir::toNativeSeparators(file.absoluteFilePath());
    QDir::setCurrent(file.absolutePath());
}

} // namespace toolkit
