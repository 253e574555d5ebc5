// The text box: locking, clicks, Space on a locked box, colours, length and context menu.
#include "window/qt/textbox.h"
#include "window/qt/qt.h"
#include "window/toolkitbackend.h"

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
    report(box_.on_double_click);
}

void line_edit_box::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (releasing_double_click_) {
        releasing_double_click_ = false;
        return;
    }
    report(box_.on_click);
}

void line_edit_box::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly() && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        report(box_.on_click);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void line_edit_box::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The choices go above the edit actions, set apart from them.
    QAction* const edit_actions_start = menu->actions().value(0);
    for (const TextBox::menu_choice_entry& choice : box_.menu_choices()) {
        auto* action = new QAction(qt_text(choice.caption), menu.get());
        connect(action, &QAction::triggered, this, choice.chosen);
        menu->insertAction(edit_actions_start, action);
    }
    if (!box_.menu_choices().empty())
        menu->insertSeparator(edit_actions_start);
    menu->exec(event->globalPos());
}

namespace {

line_edit_box* edit_of(const TextBox& box) {
    return static_cast<line_edit_box*>(box.native());
}

} // namespace

void* backend::make_text_box(TextBox& box, Font font) {
    auto* edit = new line_edit_box(box, widget_of(box.window()));
    put_in_place(edit, box.name().c_str(), box.where(), font);
    set_box_background(edit, box.back_colour());
    return edit;
}

std::string backend::box_text(const TextBox& box) {
    return utf8(edit_of(box)->text());
}

void backend::set_box_text(TextBox& box, const std::string& text) {
    edit_of(box)->setText(qt_text(text));
}

void backend::show_locked(TextBox& box) {
    edit_of(box)->setReadOnly(box.locked());
}

void backend::show_back_colour(TextBox& box) {
    set_box_background(edit_of(box), box.back_colour());
}

void backend::set_max_length(TextBox& box, int characters) {
    edit_of(box)->setMaxLength(characters);
}

} // namespace toolkit
