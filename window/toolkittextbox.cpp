// The toolkit's text box: locking, clicks, Space on a locked box, colours, context menu.
#include "window/toolkittextbox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

namespace toolkit {

TextBox::TextBox(QWidget* window, const char* name, Twips where, const QFont& font,
                 const QString& tooltip)
    : QLineEdit(window) {
    setObjectName(name);
    setFont(font);
    setToolTip(tooltip);
    place(this, where);
    setbackcolour(windowbackground);
    // A line edit would insert a dropped file as the text of its address; the window
    // takes drops as a whole instead.
    setAcceptDrops(false);
}

void TextBox::setbackcolour(Colour colour) {
    backcolour_ = colour;
    set_box_background(this, colour);
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    releasingdoubleclick_ = false;
    QLineEdit::mousePressEvent(event);
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click raises DblClick and no Click of its own.
    releasingdoubleclick_ = true;
    QLineEdit::mouseDoubleClickEvent(event);
    emit dblclick();
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (releasingdoubleclick_) {
        releasingdoubleclick_ = false;
        return;
    }
    emit click();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (locked() && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        emit click();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::add_menu_choice(const QString& caption, std::function<void()> chosen) {
    menu_choices_.push_back({caption, std::move(chosen)});
}

void TextBox::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The choices go above the edit actions, set apart from them.
    QAction* const edit_actions_start = menu->actions().value(0);
    for (const menu_choice_entry& choice : menu_choices_) {
        auto* action = new QAction(choice.caption, menu.get());
        connect(action, &QAction::triggered, this, choice.chosen);
        menu->insertAction(edit_actions_start, action);
    }
    if (!menu_choices_.empty())
        menu->insertSeparator(edit_actions_start);
    menu->exec(event->globalPos());
}

} // namespace toolkit
