#include "window/toolkitdialogs.h"
#include "window/toolkiticons.h"
#include "window/toolkitscript.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace toolkit {

namespace {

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
    QMessageBox box(QApplication::activeWindow());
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
    return box.exec() == QMessageBox::Yes ? answeryes
           : style == stylequestion       ? answerno
                                          : answerok;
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

int msgbox(const QString& prompt, int style, const QString& title) {
    if (ScriptedAnswers* script = ScriptedAnswers::active())
        return scriptedanswer(*script, {prompt, style, title});
    return shownmessage(prompt, style, title);
}

void CommonDialog::Action(int action) {
    std::optional<QString> chosen;
    if (ScriptedAnswers* script = ScriptedAnswers::active())
        chosen = scriptedfile(*script, {DialogTitle, action, FileName});
    else
        chosen = shownfile(owner_, DialogTitle, action, FileName);
    if (!chosen)
        return;
    const QFileInfo file(*chosen);
    FileName = QDir::toNativeSeparators(file.absoluteFilePath());
    QDir::setCurrent(file.absolutePath());
}

} // namespace toolkit
