// Colour values on controls. A system colour is resolved from the application palette when
// it is given and again whenever that palette changes, so that a dark palette switched on
// while the program runs reaches every box and label, not only the roles left unset; the
// fixed colours are then made readable on it (readablecolours.h).
#include "window/qt/qt.h"
#include "window/readablecolours.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace toolkit::qt {

namespace {

const char* const fore_colour_property = "toolkit_forecolour";
const char* const back_colour_property = "toolkit_backcolour";

bool fixed(Colour colour) {
    return !(colour & 0x80000000u);
}

Colour colour_value(const QColor& colour) {
    return Colour(colour.red()) | Colour(colour.green()) << 8 | Colour(colour.blue()) << 16;
}

// Takes a control; sets its palette roles from the colour values it was given. A fixed text
// colour (a label's red or blue) is made readable on the background it is drawn on, that of
// the window; a box on a fixed background (the attention colour) gets the text that reads
// best on it, whatever the palette's text colour.
void paint_given_colours(QWidget* widget) {
    QPalette palette = widget->palette();
    if (const QVariant fore = widget->property(fore_colour_property); fore.isValid()) {
        QColor text = qt_colour(fore.toUInt());
        if (fixed(fore.toUInt())) {
            const QWidget* under = widget->parentWidget() ? widget->parentWidget() : widget;
            const Colour background = colour_value(under->palette().color(QPalette::Window));
            text = qt_colour(readable_on(fore.toUInt(), background));
        }
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, text);
    }
    if (const QVariant back = widget->property(back_colour_property); back.isValid()) {
        palette.setColor(QPalette::Base, qt_colour(back.toUInt()));
        if (fixed(back.toUInt()))
            palette.setColor(QPalette::Text, qt_colour(text_on_fixed_background(back.toUInt())));
        else if (const QVariant fore = widget->property(fore_colour_property); fore.isValid())
            palette.setColor(QPalette::Text, qt_colour(fore.toUInt()));
        else
            palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
    }
    widget->setPalette(palette);
}

// Repaints a control's given colours when the palette it inherits changes. Setting them
// is itself a palette change of the control, which must not start another round.
class palette_follower : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool changed = event->type() == QEvent::ApplicationPaletteChange ||
                             event->type() == QEvent::PaletteChange;
        if (changed && !painting_ && watched->isWidgetType()) {
            painting_ = true;
            paint_given_colours(static_cast<QWidget*>(watched));
            painting_ = false;
        }
        return false;
    }

private:
    bool painting_ = false;
};

void give_colour(QWidget* widget, const char* property, Colour colour) {
    // Owned by the application, so that it outlives every control it follows.
    static auto* const follower = new palette_follower(qApp);
    widget->setProperty(property, QVariant::fromValue(colour));
    widget->installEventFilter(follower);
    paint_given_colours(widget);
}

} // namespace

QColor qt_colour(Colour colour) {
    if (colour & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (colour & 0xFFu) {
        case 0x05:
            return palette.color(QPalette::Base);
        case 0x0F:
            return palette.color(QPalette::Button);
        case 0x12:
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(int(colour & 0xFFu), int((colour >> 8) & 0xFFu), int((colour >> 16) & 0xFFu));
}

void set_fore_colour(QWidget* widget, Colour colour) {
    give_colour(widget, fore_colour_property, colour);
}

void set_box_background(QWidget* widget, Colour colour) {
    give_colour(widget, back_colour_property, colour);
}

} // namespace toolkit::qt
