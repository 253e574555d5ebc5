// Scripted answers for the toolkit's message boxes and file dialogs, so the window can
// be driven with nobody at the keyboard. While a scripted_answers object lives, no dialog
// is shown: each one takes the next queued answer and records what it was asked.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

struct message_asked {
    std::string prompt; // as passed, lines joined by CR LF
    int style;
    std::string title;
};

struct dialog_asked {
    std::string title;
    int action;
    std::string preset_name; // FileName when the dialog opened
};

class scripted_answers {
public:
    scripted_answers();
    ~scripted_answers();
    scripted_answers(const scripted_answers&) = delete;
    scripted_answers& operator=(const scripted_answers&) = delete;

    // Answers in order; a message box with none left gets answer_no for a question and
    // answer_ok otherwise.
    std::deque<int> message_answers;
    // Files chosen in order, std::nullopt for a cancel; a dialog with none left cancels.
    std::deque<std::optional<std::string>> file_answers;

    std::vector<message_asked> messages;
    std::vector<dialog_asked> dialogs;

    // Runs when a message box is asked, before it takes its answer.
    std::function<void(const message_asked&)> when_asked;
    // Runs on every pass of the event pump, before pending events run.
    std::function<void()> when_pumped;

    // The scripted answers in force, or nullptr when dialogs are shown for real.
    static scripted_answers* active();
};

} // namespace toolkit
