// Scripted answers for the toolkit's message boxes and file dialogs, so the window can
// be driven with nobody at the keyboard. While a ScriptedAnswers object lives, no dialog
// is shown: each one takes the next queued answer and records what it was asked.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

struct MessageAsked {
    std::string prompt; // as passed, lines joined by CR LF
    int style;
    std::string title;
};

struct DialogAsked {
    std::string title;
    int action;
    std::string presetname; // FileName when the dialog opened
};

class ScriptedAnswers {
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    // Answers in order; a message box with none left gets answerno for a question and
    // answerok otherwise.
    std::deque<int> messageanswers;
    // Files chosen in order, std::nullopt for a cancel; a dialog with none left cancels.
    std::deque<std::optional<std::string>> fileanswers;

    std::vector<MessageAsked> messages;
    std::vector<DialogAsked> dialogs;

    // Runs when a message box is asked, before it takes its answer.
    std::function<void(const MessageAsked&)> whenasked;
    // Runs on every pass of the event pump, before pending events run.
    std::function<void()> whenpumped;

    // The scripted answers in force, or nullptr when dialogs are shown for real.
    static ScriptedAnswers* active();
};

} // namespace toolkit
