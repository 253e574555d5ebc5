// The text box of the window toolkit: a line edit that can be locked, reports clicks and
// double clicks in the order the window code expects, and keeps its colours as values.
#pragma once

#include "window/toolkit.h"

#include <QLineEdit>
#include <functional>
#include <vector>

namespace toolkit {

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    // Makes a box with its object name, place, font and tooltip; unlocked, window
    // background, no length limit beyond Qt's own. Drops are left to the window.
    TextBox(QWidget* window, const char* name, Twips where, const QFont& font,
            const QString& tooltip);

    // A locked box refuses typing and pasting but still reports clicks and double clicks;
    // Space on it, when it has the focus, counts as a click, so a keyboard can unlock it.
    bool locked() const { return isReadOnly(); }
    void setlocked(bool locked) { setReadOnly(locked); }

    // The background colour as it was last given; the box paints the matching colour.
    Colour backcolour() const { return backcolour_; }
    void setbackcolour(Colour colour);

    // Adds a choice at the top of the box's context menu, above the usual edit actions;
    // chosen runs when the user picks it.
    void add_menu_choice(const QString& caption, std::function<void()> chosen);

signals:
    // A mouse click released on the box; the first click of a double click raises it too.
    void click();
    // A double click, raised after the Click of its first click.
    void dblclick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct menu_choice_entry {
        QString caption;
        std::function<void()> chosen;
    };
    std::vector<menu_choice_entry> menu_choices_;
    Colour backcolour_ = windowbackground;
    bool releasingdoubleclick_ = false;
};

} // namespace toolkit
