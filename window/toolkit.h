// The window toolkit as the window code sees it, with no GUI library in sight: one window,
// its controls, a timer, message boxes, the common file dialog and the event pump. Texts
// are UTF-8, events are std::function, positions are twips and colours 32-bit values. The
// members are defined in the toolkit's neutral part, over the backend contract of
// toolkitbackend.h that window/qt/ (Linux) and window/win32/ (Windows) fulfil.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace toolkit {

// A colour: 0x00BBGGRR, or a system colour when the top bit is set (low byte names it).
using Colour = std::uint32_t;
inline constexpr Colour window_background = 0x80000005;
inline constexpr Colour button_face = 0x8000000F;
inline constexpr Colour button_text = 0x80000012;
inline constexpr Colour attention = 0x0000FFFF;
inline constexpr Colour blue = 0x00FF0000;
inline constexpr Colour red = 0x000000FF;

// A control's place in its window, in twips (1440 to the inch).
struct twips_place {
    int left, top, width, height;
};

// A Tahoma font; points of 0 stands for the window's own font.
struct Font {
    double points = 0;
    bool bold = false;
};

// How a label sets its caption.
enum class Alignment { left, centre };

class Control;

// The program's one top-level window: fixed border, no minimise or maximise button, a
// client area of the given size, centred on the screen, with the program's icon.
class Window {
public:
    Window(const std::string& caption, int width, int height, Font font);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    const std::string& caption() const { return caption_; }
    // Shows the window and gives the focus to the first control of the focus order, as
    // Control::set_focus does.
    void show();
    // Takes the controls that take the focus, in the order Tab moves it.
    void set_focus_order(const std::vector<Control*>& order);
    // Any request to close the window (the close box, Alt+F4, the system menu).
    std::function<void()> on_close;
    // What runs when a file is dropped on the window (its full path, UTF-8); set by
    // accept_file_drops.
    std::function<void(const std::string&)> on_file_drop;
    // Takes what runs when one file is dropped on the window; which drops count is
    // toolkitdrops.h's rule, and any other drop changes nothing.
    void accept_file_drops(std::function<void(const std::string&)> dropped);

    void* native() const { return native_; }
    const Font& font() const { return font_; }

private:
    std::string caption_;
    Font font_;
    void* native_ = nullptr;
};

// What every control has: a name, a place, a tooltip and the focus.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    const std::string& name() const { return name_; }
    const twips_place& where() const { return where_; }
    const std::string& tooltip() const { return tooltip_; }
    void set_tooltip(const std::string& text);
    // The name a screen reader announces for the control, where the system has one.
    void set_reader_name(const std::string& name);
    // Gives the control the keyboard focus as Tab does: a text box's text is selected, so
    // that typing replaces it. (A click places the caret where it falls instead.)
    void set_focus();
    // Whether the control holds the window's keyboard focus.
    bool has_focus() const;
    Window& window() const { return window_; }
    void* native() const { return native_; }

protected:
    Control(Window& window, const char* name, twips_place where);

    Window& window_;
    std::string name_;
    twips_place where_;
    std::string tooltip_;
    void* native_ = nullptr;
};

class Button : public Control {
public:
    Button(Window& window, const char* name, const std::string& caption, twips_place where,
           Font font, const std::string& tooltip);
    std::string caption() const;
    std::function<void()> on_click;
};

class Label : public Control {
public:
    Label(Window& window, const char* name, const std::string& caption, twips_place where,
          Font font, Alignment alignment, const std::string& tooltip = {});
    std::string caption() const;
    void set_caption(const std::string& text);
    Colour fore_colour() const { return fore_colour_; }
    void set_fore_colour(Colour colour);

private:
    Colour fore_colour_ = button_text;
};

// A frame: a rectangle with a caption in its top edge.
class Frame : public Control {
public:
    Frame(Window& window, const char* name, const std::string& caption, twips_place where,
          Font font);
    std::string caption() const;
};

// A rectangle outline drawn on the window's surface.
class Shape : public Control {
public:
    Shape(Window& window, const char* name, twips_place where);
};

// A one-line text box that can be locked: a locked box refuses typing but still reports
// clicks and double clicks, the first click of a double click raising on_click too; Space
// on a locked box counts as a click, so that the keyboard can unlock it.
class TextBox : public Control {
public:
    TextBox(Window& window, const char* name, twips_place where, Font font,
            const std::string& tooltip);
    std::string text() const;
    void set_text(const std::string& text);
    bool locked() const { return locked_; }
    void set_locked(bool locked);
    Colour back_colour() const { return back_colour_; }
    void set_back_colour(Colour colour);
    Colour fore_colour() const { return fore_colour_; }
    void set_fore_colour(Colour colour);
    // Limits typing to this many characters.
    void set_max_length(int characters);
    // Takes a caption and what it does; adds it to the box's context menu, above the
    // editing commands.
    void add_menu_choice(const std::string& caption, std::function<void()> chosen) {
        menu_choices_.push_back({caption, std::move(chosen)});
    }
    struct menu_choice_entry {
        std::string caption;
        std::function<void()> chosen;
    };
    const std::vector<menu_choice_entry>& menu_choices() const { return menu_choices_; }

    std::function<void()> on_click;
    std::function<void()> on_double_click;

private:
    bool locked_ = false;
    std::vector<menu_choice_entry> menu_choices_;
    Colour back_colour_ = window_background;
    Colour fore_colour_ = 0x80000008; // window text
};

// A progress bar, 0 to 100; it shows the value rounded to a whole percent.
class ProgressBar : public Control {
public:
    ProgressBar(Window& window, const char* name, twips_place where, const std::string& tooltip);
    float Value() const { return value_; }
    void setValue(float value);

private:
    float value_ = 0;
};

// A timer of the window; it ticks every interval milliseconds once started.
class Timer {
public:
    Timer(Window& window, const char* name, int interval);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();
    Window& window() const { return window_; }
    const std::string& name() const { return name_; }
    int interval() const { return interval_; }
    // A new interval counts from now.
    void set_interval(int milliseconds);
    void start();
    bool running() const { return running_; }
    std::function<void()> on_tick;
    void* native() const { return native_; }

private:
    Window& window_;
    std::string name_;
    int interval_;
    bool running_ = false;
    void* native_ = nullptr;
};

// Runs every pending window event, then returns.
void do_events();

// Runs the window's events until the program ends.
int run_events();

// Takes what must still be done when the program ends at once, such as removing the
// temporary files of a run in progress; end_program runs it first. A later call replaces it.
void when_ending(void (*action)());

// Ends the program at once with the exit status given (1 after a severe failure): nothing
// after the call runs but the action of when_ending, no further event is raised.
[[noreturn]] void end_program(int status = 0);

// Asks the system not to list the window in its task list. Call before it is first shown.
void hide_from_task_list(Window& window);

} // namespace toolkit
