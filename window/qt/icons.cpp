// The caching style of the message boxes, and its icons looked up ahead.
#include "window/qt/icons.h"

#include <array>
#include <chrono>

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

namespace toolkit::qt {

namespace {

// When the first icon is looked up after the event loop starts, and the time between two.
constexpr std::chrono::milliseconds first_idle_turn{200}, idle_turn{1};

class cached_icon_style : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // An option may ask for another state or direction; such icons are not cached.
        if (option)
            return QProxyStyle::standardIcon(which, option, widget);
        auto found = icons_.find(which);
        if (found == icons_.end())
            found = icons_.insert(which, QProxyStyle::standardIcon(which, nullptr, widget));
        return *found;
    }

private:
    mutable QHash<StandardPixmap, QIcon> icons_;
};

QStyle* box_style() {
    // Never deleted: a message box may be shown until the program ends at once.
    static QStyle* const style =
        new cached_icon_style(QStyleFactory::create(QApplication::style()->name()));
    return style;
}

// The icons that the boxes ask for, in the order a person meets them: the question box's
// own and its Yes and No buttons', the "File Splitted" box's and its OK button's, an error
// box's.
constexpr std::array box_icons = {QStyle::SP_MessageBoxQuestion, QStyle::SP_DialogYesButton,
                                  QStyle::SP_DialogNoButton,     QStyle::SP_MessageBoxInformation,
                                  QStyle::SP_DialogOkButton,     QStyle::SP_MessageBoxCritical};

// Takes the index of the next icon to look up; looks it up, and the following one at a later
// turn of the event loop.
void look_up_box_icon(std::size_t next) {
    if (next == box_icons.size())
        return;
    box_style()->standardIcon(box_icons[next]);
    QTimer::singleShot(idle_turn, [next] { look_up_box_icon(next + 1); });
}

} // namespace

void cache_standard_icons(QWidget& box) {
    // A widget's style does not pass to its children; the button box makes the buttons.
    box.setStyle(box_style());
    for (QWidget* part : box.findChildren<QWidget*>())
        part->setStyle(box_style());
}

void look_up_box_icons_when_idle() {
    // After the window's first paint; a timer, unlike a posted call, lets the window's own
    // events run between two searches.
    QTimer::singleShot(first_idle_turn, [] { look_up_box_icon(0); });
}

} // namespace toolkit::qt
