// The caching style of the message boxes.
#include "window/qt/icons.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

namespace toolkit::qt {

namespace {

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

} // namespace

void cache_standard_icons(QWidget& box) {
    // Never deleted: a message box may be shown until the program ends at once.
    static QStyle* const style =
        new cached_icon_style(QStyleFactory::create(QApplication::style()->name()));
    // A widget's style does not pass to its children; the button box makes the buttons.
    box.setStyle(style);
    for (QWidget* part : box.findChildren<QWidget*>())
        part->setStyle(style);
}

} // namespace toolkit::qt
