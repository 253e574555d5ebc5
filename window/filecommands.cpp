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
const std::string projectcontact = "the Vodadu project, through its issue list";

// Takes a path; gives the length of the file it names, 64-bit like every length the engine
// handles. Throws std::filesystem::filesystem_error when there is no such file.
std::int64_t filelength(const std::string& path) {
    return std::int64_t(std::filesystem::file_size(path_from_utf8(path)));
}

// Runs one step of Browse; a step that fails is abandoned without any message.
template <typename Step> void skipfailure(Step step) {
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
    window.Label8.setcaption("No File Selected");
    window.openfile.settext(window.opnsav.FileName);
    skipfailure([&] {
        const std::int64_t length = filelength(window.openfile.text());
        window.Label8.setcaption("Size is : " + SpaceValue(length));
    });
    window.opnsav.FileName = "";
    skipfailure([&] { window.savefile.settext(fGetFileNameFromPath(window.openfile.text())); });
    window.openfile.setbackcolour(toolkit::windowbackground);
}

// Runs Save's steps, the path being picked by pick (the dialog, or a path typed), which
// gives false when none was: then nothing changes.
template <typename Pick> void save_with(frmmain& window, Pick pick) {
    window.opnsav.DialogTitle = "Vodadu - Save splitted files as...";
    if (!pick())
        return;
    window.savefile.settext(window.opnsav.FileName);
    window.opnsav.FileName = " ";
    window.savefile.setbackcolour(toolkit::windowbackground);
}

// Takes a path; gives true when it names a regular file that can be opened for reading.
bool readable_regular_file(const std::string& path) {
    const std::filesystem::path file = path_from_utf8(path);
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && std::ifstream(file).is_open();
}

} // namespace

void browse(frmmain& window) {
    browse_with(window, [&] { return window.opnsav.Action(toolkit::actionopen); });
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
        toolkit::msgbox(source_failure_message(path), toolkit::styleerror, "Vodadu - Error");
}

int run_main_window(const std::string& startfile) {
    frmmain window;
    window.show();
    if (!startfile.empty())
        open_start_file(window, startfile);
    return toolkit::runevents();
}

void save(frmmain& window) {
    save_with(window, [&] { return window.opnsav.Action(toolkit::actionsave); });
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

void showhelp() {
    const std::string help = messagelines({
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
    toolkit::msgbox(help, toolkit::styleinformation, "HELP - Vodadu ");
}

void showabout() {
    const std::string about = messagelines({
        "Vodadu - Version 1.0",
        " ",
        "  ",
        projectcontact,
        " ",
        "email :- " + projectcontact,
        " ",
        "Please mail author to get Help.",
        "For 'bug' reporting feel free to mail.",
    });
    toolkit::msgbox(about, toolkit::styleinformation, "Vodadu - About");
}
