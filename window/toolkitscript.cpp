// The scripted answers in force.
#include "window/toolkitscript.h"

namespace toolkit {

namespace {
scripted_answers* in_force = nullptr;
}

scripted_answers::scripted_answers() {
    in_force = this;
}

scripted_answers::~scripted_answers() {
    in_force = nullptr;
}

scripted_answers* scripted_answers::active() {
    return in_force;
}

} // namespace toolkit
