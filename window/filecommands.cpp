// Browse, Save, a source chosen without the dialog, Help and About.
#include "window/filecommands.h"
#include "window/mainwindow.h"
#include "window/texts.h"

#include "engine/sizetext.h"
#include "engine/utf8path.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// How the project is reached; the About box names it as the author's address and mail.
const std::string project_contact = "the Vodadu project, through its issue list";

// Takes a path; gives the length of the file it names, 64-bit like every length the engine
// handles. Throws std::filesystem::filesystem_error when there is no such file.
std::int64_t file_length(const std::string& path) {
    return std::int64_t(std::filesystem::file_size(path_from_utf8(path)));
}

// Runs one step of Browse; a step that fails is abandoned without any message.
template <typename Step> void skip_failure(Step step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// Runs Browse's steps, the file being picked by pick (the dialog, or a file given), which
// gives false when none was: then nothing changes.
template <typename Pick> void browse_with(frmmain& window, Pick pick) {
    window.opnsav.DialogTitle = "Vodadu - Select file to split...";
    if (!pick())
        return;
    window.Label8.set_caption("No File Selected");
    window.openfile.set_text(window.opnsav.FileName);
    skip_failure([&] {
        const std::int64_t length = file_length(window.openfile.text());
        window.Label8.set_caption("Size is : " + SpaceValue(length));
    });
    window.opnsav.FileName = "";
    skip_failure([&] { window.savefile.set_text(fGetFileNameFromPath(window.openfile.text())); });
    window.openfile.set_back_colour(toolkit::window_background);
}

// Runs Save's steps, the path being picked by pick (the dialog, or a path typed), which
// gives false when none was: then nothing changes.
template <typename Pick> void save_with(frmmain& window, Pick pick) {
    window.opnsav.DialogTitle = "Vodadu - Save splitted files as...";
    if (!pick())
        return;
    window.savefile.set_text(window.opnsav.FileName);
    window.opnsav.FileName = " ";
    window.savefile.set_back_colour(toolkit::window_background);
}

// Takes a path; gives true when it names a regular file that can be opened for reading.
bool readable_regular_file(const std::string& path) {
    const std::filesystem::path file = path_from_utf8(path);
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && std::ifstream(file).is_open();
}

} // namespace

void browse(frmmain& window) {
    browse_with(window, [&] { return window.opnsav.Action(toolkit::action_open); });
}

void choose_source_file(frmmain& window, const std::string& path) {
    browse_with(window, [&] {
        window.opnsav.choose_file(path);
        return true;
    });
}

void open_start_file(frmmain& window, const std::string& path) {
    if (readable_regular_file(path))
        choose_source_file(window, path);
    else
        toolkit::msg_box(source_failure_message(path), toolkit::style_error, "Vodadu - Error");
}

int run_main_window(const std::string& start_file) {
    frmmain window;
    window.show();
    if (!start_file.empty())
        open_start_file(window, start_file);
    return toolkit::run_events();
}

void save(frmmain& window) {
    save_with(window, [&] { return window.opnsav.Action(toolkit::action_save); });
}

bool take_typed_pieces_folder(frmmain& window) {
    const std::string typed = window.savefile.text();
    const std::filesystem::path folder = path_from_utf8(typed).parent_path();
    if (folder.empty())
        return true;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return false;
    // As the dialog gives it: whole, with no "." or ".." left in it.
    const std::filesystem::path chosen =
        std::filesystem::absolute(path_from_utf8(typed), error).lexically_normal();
    save_with(window, [&] {
        window.opnsav.choose_file(utf8_from_path(chosen));
        return true;
    });
    return true;
}

void show_help() {
    const std::string help = message_lines({
        " HELP - Vodadu",
        "",
        "To Split File",
        "",
        "1. Select File using 'Browse'.",
        "2. Specify name for 'Pieces' & folder to save it.",
        "3. Specify size for 'Pieces' to split or Specify number of 'Pieces' to split. ",
        "",
        "",
        "To Join File",
        "",
        "1. Plase all 'Pieces' and '.bat'in a folder.",
        "2. Click on '.bat' file to join the files.",
    });
    toolkit::msg_box(help, toolkit::style_information, "HELP - Vodadu ");
}

void show_about() {
    const std::string about = message_lines({
        "Vodadu - Version 1.0",
        " ",
        "  ",
        project_contact,
        " ",
        "email :- " + project_contact,
        " ",
        "Please mail author to get Help.",
        "For 'bug' reporting feel free to mail.",
    });
    toolkit::msg_box(about, toolkit::style_information, "Vodadu - About");
}
