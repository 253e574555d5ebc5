// The window toolkit: the few operations the window code relies on, over Qt Widgets.
// Only the toolkit files know Qt's palette, dialogs and message boxes; the window code
// speaks in colours as 32-bit values, positions in twips and message-box styles.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
class QLabel;
class QPushButton;
class QGroupBox;
class QFrame;

namespace toolkit {

// A colour: 0x00BBGGRR, or a system colour when the top bit is set (low byte names it).
using Colour = std::uint32_t;
inline constexpr Colour windowbackground = 0x80000005;
inline constexpr Colour buttonface = 0x8000000F;
inline constexpr Colour buttontext = 0x80000012;
inline constexpr Colour attention = 0x0000FFFF;
inline constexpr Colour blue = 0x00FF0000;
inline constexpr Colour red = 0x000000FF;

// Gives the Qt colour of a colour value; system colours come from the application palette.
QColor qtcolour(Colour colour);

// A control's place in its window, in twips (15 to a device-independent pixel).
struct Twips {
    int left, top, width, height;
};

// Takes a length in twips, gives it in device-independent pixels, rounded.
int topixels(int twips);

// Moves and sizes a control to a place given in twips.
void place(QWidget* control, Twips where);

// Gives the text colour of a control (labels, text boxes, buttons). A system colour is
// taken anew from the application palette whenever that changes.
void setforecolour(QWidget* control, Colour colour);

// Gives the background of a text box; a system colour follows palette changes as above.
void set_box_background(QWidget* control, Colour colour);

// Gives a control the name that screen readers announce for it.
void set_reader_name(QWidget* control, const QString& name);

// Gives a Tahoma font of the given size in points, bold or regular.
QFont tahoma(double points, bool bold = false);

// Registers the Tahoma faces that Wine ships when the system has no Tahoma; leaves the
// system to substitute when neither is there. Call once after the application exists.
void registertahoma();

// The static controls and buttons of a window, made with their object name, place and
// text. Static controls take no focus.
QPushButton* makebutton(QWidget* window, const char* name, const QString& caption, Twips where);
QLabel* makelabel(QWidget* window, const char* name, const QString& caption, Twips where);
QGroupBox* makeframe(QWidget* window, const char* name, const QString& caption, Twips where);
QFrame* makeshape(QWidget* window, const char* name, Twips where);

// Runs every pending window event, then returns.
void doevents();

// Takes what must still be done when the program ends at once, such as removing the
// temporary files of a run in progress; endprogram runs it first. A later call replaces it.
void whenending(void (*action)());

// Ends the program at once with the exit status given (1 after a severe failure): nothing
// after the call runs but the action of whenending, no further event is raised.
[[noreturn]] void endprogram(int status = 0);

// Asks the system not to list this top-level window in its task list. Call before the
// window is first shown. On platforms with no such request it does nothing.
void hidefromtasklist(QWidget* window);

// Shows a top-level window and asks the window manager to make it the active window, which
// some grant a window kept out of the task list only when asked.
void show_window_active(QWidget* window);

// Lets a single local file be dropped anywhere on the window: on its drop, dropped gets the
// file's full path. Any other drop (several items, a folder, a remote address, text) is
// refused before it lands and changes nothing.
void accept_file_drops(QWidget* window, std::function<void(const QString&)> dropped);

} // namespace toolkit
