// Input through Qt's own events, as QTest delivers them.
#include "../input.h"

#include "window/qt/qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace window_input {

using toolkit::qt::widget_of;

void click(const toolkit::Control& control) {
    QTest::mouseClick(widget_of(control), Qt::LeftButton);
}

void double_click(const toolkit::Control& control) {
    QWidget* widget = widget_of(control);
    // The events go to the native window, not to the widget, so Qt works out the double click as
    // it does for a real mouse and the control sees a click first. That is why the widget's centre
    // is mapped to window coordinates.
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                       widget->mapTo(widget->window(), widget->rect().center()));
}

void type_text(const toolkit::TextBox& box, const std::string& text) {
    // Sends one key at a time to this box whether or not it has the focus, so its lock and length
    // limit apply as in real typing.
    QTest::keyClicks(widget_of(box), QString::fromStdString(text));
}

void press_key(const toolkit::Control& control, Key key) {
    // Whatever is neither tab nor back_tab is sent as Space, so a value added to Key needs a
    // branch of its own.
    const Qt::Key qt_key = key == Key::tab        ? Qt::Key_Tab
                           : key == Key::back_tab ? Qt::Key_Backtab
                                                  : Qt::Key_Space;
    QTest::keyClick(widget_of(control), qt_key);
}

void close_window(const toolkit::Window& window) {
    QCloseEvent event;
    QCoreApplication::sendEvent(widget_of(window), &event);
}

void drop_file(const toolkit::Window& window, const std::string& path) {
    // Both events only point to this data, which is why it has to outlive the two sendEvent calls.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint middle = widget_of(window)->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget_of(window), &enter);
    QDropEvent dropped(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget_of(window), &dropped);
}

bool activate(const toolkit::Window& window) {
    QWidget* widget = widget_of(window);
    // A window not yet on screen cannot become active, so exposure is awaited first. Either wait
    // gives false when it times out.
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    widget->activateWindow();
    return QTest::qWaitForWindowActive(widget);
}

} // namespace window_input
