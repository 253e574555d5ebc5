// The message boxes and the file dialog, answered from the script or shown by the backend.
#include "window/toolkitdialogs.h"
#include "window/toolkitbackend.h"
#include "window/toolkitscript.h"

#include "engine/utf8path.h"

#include <filesystem>
#include <system_error>

namespace toolkit {

namespace {

int scripted_answer(scripted_answers& script, const message_asked& asked) {
    script.messages.push_back(asked);
    if (script.when_asked)
        script.when_asked(asked);
    if (script.message_answers.empty())
        return asked.style == style_question ? answer_no : answer_ok;
    const int answer = script.message_answers.front();
    script.message_answers.pop_front();
    return answer;
}

std::optional<std::string> scripted_file(scripted_answers& script, const dialog_asked& asked) {
    script.dialogs.push_back(asked);
    if (script.file_answers.empty())
        return std::nullopt;
    std::optional<std::string> answer = script.file_answers.front();
    script.file_answers.pop_front();
    return answer;
}

} // namespace

int msg_box(const std::string& prompt, int style, const std::string& title) {
    if (scripted_answers* script = scripted_answers::active())
        return scripted_answer(*script, {prompt, style, title});
    return backend::shown_message_box(prompt, style, title);
}

bool CommonDialog::Action(int action) {
    std::optional<std::string> chosen;
    if (scripted_answers* script = scripted_answers::active()) {
        chosen = scripted_file(*script, {DialogTitle, action, FileName});
    } else {
        // The blank that Save leaves would stand before whatever is typed into the name.
        const bool blank = FileName.find_first_not_of(' ') == std::string::npos;
        chosen = backend::shown_file_dialog(owner_, DialogTitle, action,
                                            blank ? std::string() : FileName);
    }
    if (chosen)
        choose_file(*chosen);
    return chosen.has_value();
}

void CommonDialog::choose_file(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(path_from_utf8(path), error);
    FileName = utf8_from_path(std::filesystem::path(file).make_preferred());
    // The pieces and the batch file are written by bare name into this folder.
    std::filesystem::current_path(file.parent_path(), error);
}

} // namespace toolkit
