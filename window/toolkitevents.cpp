// The toolkit's event pump as the window code sees it, and the end of the program.
#include "window/toolkit.h"
#include "window/toolkitbackend.h"
#include "window/toolkitscript.h"

#include <cstdio>
#include <cstdlib>

namespace toolkit {

void do_events() {
    if (scripted_answers* script = scripted_answers::active(); script && script->when_pumped)
        script->when_pumped();
    backend::run_pending_events();
}

int run_events() {
    return backend::run_events();
}

namespace {

void (*ending_action)() = nullptr;

} // namespace

void when_ending(void (*action)()) {
    ending_action = action;
}

void end_program(int status) {
    if (ending_action)
        ending_action();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace toolkit
