// What the Qt backend's files share: texts, twips to pixels, colours, fonts and the widget
// behind each control.
#pragma once

#include "window/toolkit.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

class QWidget;

namespace toolkit::qt {

inline QString qt_text(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

// The widget of a control or of the window.
inline QWidget* widget_of(const Control& control) {
    return static_cast<QWidget*>(control.native());
}
inline QWidget* widget_of(const Window& window) {
    return static_cast<QWidget*>(window.native());
}

// Takes a widget just made for a control; gives it the control's name, place and font (none
// for the window's own) and puts it behind every control made before it.
void put_in_place(QWidget* widget, const char* name, twips_place where, const Font& font);

// Takes a length in twips, gives it in device-independent pixels (15 twips each), rounded.
int to_pixels(int twips);

// Moves and sizes a widget to a place given in twips.
void place(QWidget* widget, twips_place where);

// Gives the Qt colour of a colour value; system colours come from the application palette.
QColor qt_colour(Colour colour);

// Gives the text colour of a widget (labels, text boxes, buttons). A system colour is taken
// anew from the application palette whenever that changes.
void set_fore_colour(QWidget* widget, Colour colour);

// Gives the background of a text box; a system colour follows palette changes as above.
void set_box_background(QWidget* widget, Colour colour);

// Takes a font; gives the Tahoma font of that size and weight.
QFont tahoma(const Font& font);

// The main window, once it exists: the owner of every message box and dialog.
QWidget* main_window();

} // namespace toolkit::qt
