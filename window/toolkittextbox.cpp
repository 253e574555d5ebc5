#include "window/toolkittextbox.h"

#include <QMouseEvent>

namespace toolkit {

TextBox::TextBox(QWidget* window, const char* name, Twips where, const QFont& font,
                 const QString& tooltip)
    : QLineEdit(window) {
    setObjectName(name);
    setFont(font);
    setToolTip(tooltip);
    place(this, where);
    setbackcolour(windowbackground);
}

void TextBox::setbackcolour(Colour colour) {
    backcolour_ = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, qtcolour(colour));
    setPalette(palette);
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

} // namespace toolkit
