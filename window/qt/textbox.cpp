// The text box: locking, clicks, Space on a locked box, colours, length and context menu.
#include "window/qt/textbox.h"
#include "window/qt/qt.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

namespace toolkit {

using namespace qt;

line_edit_box::line_edit_box(TextBox& box, QWidget* window) : QLineEdit(window), box_(box) {
    // A line edit would insert a dropped file as the text of its address; the window
    // takes drops as a whole instead.
    setAcceptDrops(false);
}

void line_edit_box::mousePressEvent(QMouseEvent* event) {
    releasing_double_click_ = false;
    QLineEdit::mousePressEvent(event);
}

void line_edit_box::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click raises DblClick and no Click of its own.
    releasing_double_click_ = true;
    QLineEdit::mouseDoubleClickEvent(event);
    report(box_.ondblclick);
}

void line_edit_box::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (releasing_double_click_) {
        releasing_double_click_ = false;
        return;
    }
    report(box_.onclick);
}

void line_edit_box::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly() && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        report(box_.onclick);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void line_edit_box::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The choices go above the edit actions, set apart from them.
    QAction* const edit_actions_start = menu->actions().value(0);
    for (const TextBox::menu_choice_entry& choice : box_.menu_choices()) {
        auto* action = new QAction(qtext(choice.caption), menu.get());
        connect(action, &QAction::triggered, this, choice.chosen);
        menu->insertAction(edit_actions_start, action);
    }
    if (!box_.menu_choices().empty())
        menu->insertSeparator(edit_actions_start);
    menu->exec(event->globalPos());
}

namespace {

line_edit_box* editof(void* native) {
    return static_cast<line_edit_box*>(native);
}

} // namespace

TextBox::TextBox(Window& window, const char* name, Twips where, Font font,
                 const std::string& tooltip)
    : Control(window, name, where) {
    auto* edit = new line_edit_box(*this, widgetof(window));
    inplace(edit, name, where, font);
    native_ = edit;
    setbackcolour(windowbackground);
    settooltip(tooltip);
}

std::string TextBox::text() const {
    return utf8(editof(native_)->text());
}

void TextBox::settext(const std::string& text) {
    editof(native_)->setText(qtext(text));
}

void TextBox::setlocked(bool locked) {
    locked_ = locked;
    editof(native_)->setReadOnly(locked);
}

void TextBox::setbackcolour(Colour colour) {
    backcolour_ = colour;
    set_box_background(editof(native_), colour);
}

void TextBox::setforecolour(Colour colour) {
    forecolour_ = colour;
    qt::setforecolour(editof(native_), colour);
}

void TextBox::setmaxlength(int characters) {
    editof(native_)->setMaxLength(characters);
}

} // namespace toolkit
