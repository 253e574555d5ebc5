// Keeping the window out of the task list. On X11 the window carries the EWMH state
// "skip taskbar" from before it is mapped; window managers read it when they take the
// window on. "Skip pager" is left out: some desktops then leave the window out of Alt+Tab.
#include "window/qt/qt.h"
#include "window/toolkitbackend.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace toolkit {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

} // namespace

void backend::hide_from_task_list(Window& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Other platforms (offscreen, Wayland) have no such request here.
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND,
                        xcb_window_t(qt::widget_of(window)->winId()),
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &state);
    xcb_flush(connection);
}

} // namespace toolkit
