// Input through Qt's own events, as QTest delivers them.
#include "../input.h"

#include "window/qt/qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace window_input {

using toolkit::qt::widgetof;

void click(const toolkit::Control& control) {
    QTest::mouseClick(widgetof(control), Qt::LeftButton);
}

void doubleclick(const toolkit::Control& control) {
    QWidget* widget = widgetof(control);
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                       widget->mapTo(widget->window(), widget->rect().center()));
}

void typetext(const toolkit::TextBox& box, const std::string& text) {
    QTest::keyClicks(widgetof(box), QString::fromStdString(text));
}

void presskey(const toolkit::Control& control, Key key) {
    const Qt::Key qtkey = key == Key::tab       ? Qt::Key_Tab
                          : key == Key::backtab ? Qt::Key_Backtab
                                                : Qt::Key_Space;
    QTest::keyClick(widgetof(control), qtkey);
}

void closewindow(const toolkit::Window& window) {
    QCloseEvent event;
    QCoreApplication::sendEvent(widgetof(window), &event);
}

void dropfile(const toolkit::Window& window, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint middle = widgetof(window)->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widgetof(window), &enter);
    QDropEvent dropped(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widgetof(window), &dropped);
}

bool activate(const toolkit::Window& window) {
    QWidget* widget = widgetof(window);
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    widget->activateWindow();
    return QTest::qWaitForWindowActive(widget);
}

} // namespace window_input
