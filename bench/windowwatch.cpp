// Times the real window from outside: presses Return (the key that answers a message box)
// through the X server's test extension and waits until a window with the given title is
// mapped.
//   vodadu_bench_windowwatch TITLE
// Prints "start_us=<as the key is sent> shown_us=<the window mapped>", both on the
// monotonic clock in microseconds, so that they line up with the pump log's times. Sending
// the key itself, rather than starting a program that sends it, keeps that program's start
// (some 3 ms for xdotool) out of the window's time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

long monotonic_clock_microseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

xcb_atom_t intern_atom_named(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Takes a window and a property holding text; gives the text (empty when there is none).
std::string text_property_of(xcb_connection_t* connection, xcb_window_t window,
                             xcb_atom_t property) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 1024),
            nullptr),
        &std::free);
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// Gives the key code of Return in the server's keyboard map, or 0 when it has none.
xcb_keycode_t return_key_code(xcb_connection_t* connection) {
    constexpr xcb_keysym_t return_key = 0xff0d;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr),
        &std::free);
    if (!map)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per_key = map->keysyms_per_keycode;
    for (int key = 0; key < count; ++key)
        for (int i = 0; i < per_key; ++i)
            if (symbols[key * per_key + i] == return_key)
                return static_cast<xcb_keycode_t>(setup->min_keycode + key);
    return 0;
}

// Takes a key code; presses and releases it, as a user's keyboard would, in the focused
// window.
void press_key(xcb_connection_t* connection, xcb_keycode_t key) {
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t net_name = intern_atom_named(connection, "_NET_WM_NAME");
    // Every new top-level window is created on the root; its own map comes to us once we
    // watch the window itself (a window manager maps it inside its frame).
    const std::uint32_t root_mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &root_mask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const xcb_keycode_t key = return_key_code(connection);
    if (key == 0) {
        std::fprintf(stderr, "the keyboard map has no Return key\n");
        return 1;
    }
    const long start = monotonic_clock_microseconds();
    press_key(connection, key);
    std::set<xcb_window_t> watched;
    const auto has_the_title = [&](xcb_window_t window) {
        return text_property_of(connection, window, net_name) == title ||
               text_property_of(connection, window, XCB_ATOM_WM_NAME) == title;
    };
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        const int type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (created->parent != root)
                continue;
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection, created->window, XCB_CW_EVENT_MASK, &mask);
            watched.insert(created->window);
            // It may have been mapped before the watch took hold.
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(
                    connection, xcb_get_window_attributes(connection, created->window), nullptr),
                &std::free);
            if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED &&
                has_the_title(created->window))
                break;
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (watched.count(mapped->window) && has_the_title(mapped->window))
                break;
        }
    }
    const long shown = monotonic_clock_microseconds();
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "lost the X server\n");
        return 1;
    }
    std::printf("start_us=%ld shown_us=%ld\n", start, shown);
    xcb_disconnect(connection);
    return 0;
}
