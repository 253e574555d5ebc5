// The members of the toolkit's window, controls and timer: the state the window code reads,
// kept here, and the native side left to the backend (toolkitbackend.h).
#include "window/toolkit.h"
#include "window/toolkitbackend.h"

namespace toolkit {

// Caption and font are stored before make_window receives this object, so the backend can read
// both from it. Width and height are only passed on; native() is null until make_window returns.
Window::Window(const std::string& caption, int width, int height, Font font)
    : caption_(caption), font_(font) {
    native_ = backend::make_window(*this, width, height);
}

Window::~Window() {
    backend::destroy_window(*this);
}

void Window::show() {
    backend::show_window(*this);
}

void Window::set_focus_order(const std::vector<Control*>& order) {
    backend::set_focus_order(*this, order);
}

// The handler is in place before the backend starts taking drops. A second call replaces the first
// handler.
void Window::accept_file_drops(std::function<void(const std::string&)> dropped) {
    on_file_drop = std::move(dropped);
    backend::take_file_drops(*this);
}

void hide_from_task_list(Window& window) {
    backend::hide_from_task_list(window);
}

// Keeps a reference to the window, so the window must outlive the control. native_ stays null
// here: each derived constructor fills it, since the backend call depends on the kind of control.
Control::Control(Window& window, const char* name, twips_place where)
    : window_(window), name_(name), where_(where) {}

// Runs after the derived part is gone, so the backend may use only what Control itself holds here,
// not a button's on_click or a box's menu choices.
Control::~Control() {
    backend::destroy_control(*this);
}

void Control::set_tooltip(const std::string& text) {
    // During this call tooltip() still gives the previous text; the new one travels as the
    // argument.
    backend::show_tooltip(*this, text);
    tooltip_ = text;
}

void Control::set_reader_name(const std::string& name) {
    backend::set_reader_name(*this, name);
}

void Control::set_focus() {
    backend::give_focus(*this);
}

bool Control::has_focus() const {
    return backend::has_focus(*this);
}

Button::Button(Window& window, const char* name, const std::string& caption, twips_place where,
               Font font, const std::string& tooltip)
    : Control(window, name, where) {
    native_ = backend::make_button(*this, caption, font);
    // Needs native_, so it must follow make_button.
    set_tooltip(tooltip);
}

std::string Button::caption() const {
    return backend::button_caption(*this);
}

Label::Label(Window& window, const char* name, const std::string& caption, twips_place where,
             Font font, Alignment alignment, const std::string& tooltip)
    : Control(window, name, where) {
    native_ = backend::make_label(*this, caption, font, alignment);
    if (!tooltip.empty())
        set_tooltip(tooltip);
}

std::string Label::caption() const {
    return backend::label_caption(*this);
}

void Label::set_caption(const std::string& text) {
    backend::set_label_caption(*this, text);
}

void Label::set_fore_colour(Colour colour) {
    fore_colour_ = colour;
    backend::show_fore_colour(*this, colour);
}

Frame::Frame(Window& window, const char* name, const std::string& caption, twips_place where,
             Font font)
    : Control(window, name, where) {
    native_ = backend::make_frame(*this, caption, font);
}

std::string Frame::caption() const {
    return backend::frame_caption(*this);
}

Shape::Shape(Window& window, const char* name, twips_place where) : Control(window, name, where) {
    native_ = backend::make_shape(*this);
}

TextBox::TextBox(Window& window, const char* name, twips_place where, Font font,
                 const std::string& tooltip)
    : Control(window, name, where) {
    // The colour and lock defaults are already set when this body runs, so make_text_box can read
    // back_colour() from the box.
    native_ = backend::make_text_box(*this, font);
    set_tooltip(tooltip);
}

// Read from the native box each time, so it includes what the user has typed; no copy is kept
// here.
std::string TextBox::text() const {
    return backend::box_text(*this);
}

void TextBox::set_text(const std::string& text) {
    backend::set_box_text(*this, text);
}

void TextBox::set_locked(bool locked) {
    // Stored first, because show_locked gets only the box and reads locked() from it.
    // set_back_colour keeps the same order.
    locked_ = locked;
    backend::show_locked(*this);
}

void TextBox::set_back_colour(Colour colour) {
    back_colour_ = colour;
    backend::show_back_colour(*this);
}

void TextBox::set_fore_colour(Colour colour) {
    fore_colour_ = colour;
    backend::show_fore_colour(*this, colour);
}

void TextBox::set_max_length(int characters) {
    backend::set_max_length(*this, characters);
}

ProgressBar::ProgressBar(Window& window, const char* name, twips_place where,
                         const std::string& tooltip)
    : Control(window, name, where) {
    native_ = backend::make_progress_bar(*this);
    set_tooltip(tooltip);
}

void ProgressBar::setValue(float value) {
    // Kept unrounded and unclamped: piece 1 of 3 gives about 33.33 from Value(), while the bar
    // shows 33.
    value_ = value;
    backend::show_progress(*this);
}

Timer::Timer(Window& window, const char* name, int interval)
    : window_(window), name_(name), interval_(interval) {
    native_ = backend::make_timer(*this);
}

Timer::~Timer() {
    // Unlike a control's handlers, on_tick still exists during this call, as members are destroyed
    // after the destructor's body.
    backend::destroy_timer(*this);
}

void Timer::set_interval(int milliseconds) {
    interval_ = milliseconds;
    backend::set_timer_interval(*this);
}

void Timer::start() {
    // No member sets this back to false, so running() stays true once the timer has been started.
    running_ = true;
    backend::start_timer(*this);
}

} // namespace toolkit
