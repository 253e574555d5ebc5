// Input as a person gives it to the window, delivered as the backend's own events: mouse
// clicks, keys, typing, a close request, a file dropped, the window made active.
#pragma once

#include "window/toolkit.h"

#include <chrono>
#include <string>
#include <thread>

namespace window_input {

// A press and a release of the left button in the middle of the control.
void click(const toolkit::Control& control);
// A double click as the system delivers it: press, release, press (the double click),
// release.
void double_click(const toolkit::Control& control);
// Types the text into the box, character by character, as the keyboard does.
void type_text(const toolkit::TextBox& box, const std::string& text);

enum class Key { tab, back_tab, space };
// Presses and releases the key on the control, which has the focus.
void press_key(const toolkit::Control& control, Key key);

// A request to close the window, as its close box sends one.
void close_window(const toolkit::Window& window);
// Drops one file (full path, UTF-8) on the window, as a file manager does.
void drop_file(const toolkit::Window& window, const std::string& path);
// Makes the window the active one and waits until the system says so; gives false when
// that does not happen within seconds.
bool activate(const toolkit::Window& window);

// Runs the window's events for a while.
inline void pump_for(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        toolkit::do_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace window_input
