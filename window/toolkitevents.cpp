// The toolkit's event pump as the window code sees it, and the end of the program.
#include "window/toolkit.h"
#include "window/toolkitbackend.h"
#include "window/toolkitscript.h"

#include <cstdio>
#include <cstdlib>

namespace toolkit {

void doevents() {
    if (ScriptedAnswers* script = ScriptedAnswers::active(); script && script->whenpumped)
        script->whenpumped();
    backend::run_pending_events();
}

int runevents() {
    return backend::run_events();
}

namespace {

void (*ending_action)() = nullptr;

} // namespace

void whenending(void (*action)()) {
    ending_action = action;
}

void endprogram(int status) {
    if (ending_action)
        ending_action();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace toolkit
