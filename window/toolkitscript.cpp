// The scripted answers in force.
#include "window/toolkitscript.h"

namespace toolkit {

namespace {
ScriptedAnswers* inforce = nullptr;
}

ScriptedAnswers::ScriptedAnswers() {
    inforce = this;
}

ScriptedAnswers::~ScriptedAnswers() {
    inforce = nullptr;
}

ScriptedAnswers* ScriptedAnswers::active() {
    return inforce;
}

} // namespace toolkit
