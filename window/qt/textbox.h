// The text box's widget: a line edit that reports clicks and double clicks in the order the
// window code expects, turns Space on a locked box into a click, and offers the box's menu
// choices above its edit actions.
#pragma once

#include "window/toolkit.h"

#include <QLineEdit>

namespace toolkit::qt {

class line_edit_box : public QLineEdit {
public:
    line_edit_box(TextBox& box, QWidget* window);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void report(const std::function<void()>& event) {
        if (event)
            event();
    }

    TextBox& box_;
    bool releasing_double_click_ = false;
};

} // namespace toolkit::qt
