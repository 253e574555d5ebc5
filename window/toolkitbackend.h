// The backend contract: every function that a toolkit backend (window/qt/, window/win32/)
// defines, and nothing else. The neutral part defines the members of toolkit.h over these
// and keeps the state the window code reads (tooltips, colours, values, intervals, the
// locked state); a backend makes, changes and draws only the native objects. Each function
// reads what else it needs from the object it takes, whose neutral state is already up to
// date unless its line says otherwise.
#pragma once

#include "window/toolkit.h"

#include <optional>
#include <string>
#include <vector>

namespace toolkit::backend {

// The window.
// Makes the fixed, centred top-level window of window.caption(), font() and the icon, with
// a client area of width by height twips; gives its native handle for window.native().
void* make_window(Window& window, int width, int height);
// Destroys the native window; its controls are destroyed before it.
void destroy_window(Window& window);
// Shows the window and focuses the first control of the focus order, its text selected.
void show_window(Window& window);
// Takes the controls that take the focus; makes Tab move it through them in that order.
void set_focus_order(Window& window, const std::vector<Control*>& order);
// Lets things be dragged onto the window; each drop's items go to deliver_drop
// (toolkitdrops.h), which alone decides whether the drop is taken.
void take_file_drops(Window& window);
// Keeps the window out of the system's task list; runs before the window is first shown.
void hide_from_task_list(Window& window);

// Every control.
// Destroys the control's native window.
void destroy_control(Control& control);
// Shows text as the control's tooltip; control.tooltip() still gives the previous one.
void show_tooltip(Control& control, const std::string& text);
// Gives the name a screen reader announces, where the system lets a program set one.
void set_reader_name(Control& control, const std::string& name);
// Gives the control the keyboard focus as Tab does: a text box's text is selected.
void give_focus(Control& control);
// Tells whether the control holds the window's keyboard focus.
bool has_focus(const Control& control);
// Draws a label's or a text box's text in colour, made readable as readablecolours.h says.
void show_fore_colour(Control& control, Colour colour);

// Buttons, labels, frames, shapes and the progress bar; each make_ gives the native handle.
// Makes a push button that raises button.on_click when pressed (Enter presses it too).
void* make_button(Button& button, const std::string& caption, Font font);
// Gives the caption the button shows.
std::string button_caption(const Button& button);
// Makes a label showing that caption on one line.
void* make_label(Label& label, const std::string& caption, Font font, Alignment alignment);
// Gives the caption the label shows.
std::string label_caption(const Label& label);
// Shows a new caption on the label, cut at its edge.
void set_label_caption(Label& label, const std::string& text);
// Makes a frame: a rectangle with the caption in its top edge.
void* make_frame(Frame& frame, const std::string& caption, Font font);
// Gives the caption the frame shows.
std::string frame_caption(const Frame& frame);
// Makes a one-pixel rectangle outline on the window's surface.
void* make_shape(Shape& shape);
// Makes a progress bar from 0 to 100, at 0.
void* make_progress_bar(ProgressBar& bar);
// Draws bar.Value(), by the next event pump at the latest.
void show_progress(ProgressBar& bar);

// The text box.
// Makes a one-line text box that raises box.on_click and on_double_click as toolkit.h says,
// takes Space as a click while locked, offers box.menu_choices() and takes no drops;
// gives its native handle.
void* make_text_box(TextBox& box, Font font);
// Gives the text in the box.
std::string box_text(const TextBox& box);
// Puts text in the box.
void set_box_text(TextBox& box, const std::string& text);
// Refuses typing while box.locked(), and takes it again once unlocked.
void show_locked(TextBox& box);
// Draws the box's background in box.back_colour().
void show_back_colour(TextBox& box);
// Limits typing to that many characters.
void set_max_length(TextBox& box, int characters);

// The timer.
// Makes what raises timer.on_tick every interval() once started; gives its native handle,
// or nullptr where the system names timers otherwise.
void* make_timer(Timer& timer);
// Stops the timer and frees what make_timer made.
void destroy_timer(Timer& timer);
// Takes the new timer.interval(); a running timer counts it from now.
void set_timer_interval(Timer& timer);
// Starts the timer ticking.
void start_timer(Timer& timer);

// The event pump.
// Runs every pending window event, then returns.
void run_pending_events();
// Runs the window's events until the program ends; gives its exit status.
int run_events();

// The dialogs as they are really shown; toolkitdialogs.h answers scripted ones itself.
// Shows a modal message box (the main or active window its owner); gives the button pressed.
int shown_message_box(const std::string& prompt, int style, const std::string& title);
// Shows the real open or save dialog with its title, preset with a name; gives the chosen
// file's full path, or nothing when the dialog was cancelled.
std::optional<std::string> shown_file_dialog(Window& owner, const std::string& title, int action,
                                             const std::string& preset_name);

} // namespace toolkit::backend
