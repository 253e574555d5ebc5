// The window frmmain: its controls, their look and events, and Load.
#include "window/mainwindow.h"
#include "window/filecommands.h"
#include "window/splitcommand.h"

using toolkit::Alignment;
using toolkit::Font;

namespace {

// Builds the main window and ties its controls to the commands. The constructor creates the
// controls on the form, sets colours, length limits, reader names and focus order, then connects
// the events and loads the starting values. Loading comes last because it starts the credit timer,
// whose handler must be in place by then. Many handlers keep a pointer to the window and pass it
// on to the split, browse and save commands, so the window must stay at one address while its
// controls can still fire.
const Font label{9.75}, small{8.25}, bold{9.75, true}, own{};

// The sizes offered in the size box's context menu, in KB.
struct size_preset_entry {
    const char* caption;
    int kilobytes;
};
// The sizes count 1024 bytes to a KB: 700 MB is 700 * 1024 = 716800. The DVD's 4.7 GB are decimal,
// and 4700000000 / 1024 is cut down to 4589843 so that a piece still fits. The FAT32 entry is 4 *
// 1024 * 1024 - 1, because a file there must stay below 4 GB.
const size_preset_entry size_presets[] = {
    {"Floppy 1.44 MB", 1400}, {"E-mail 10 MB", 10240},       {"CD 700 MB", 716800},
    {"DVD 4.7 GB", 4589843},  {"FAT32 limit 4 GB", 4194303},
};

} // namespace

// Members are made in the order in which the header declares them, whatever the order of this
// list, so form has to stay first there: the controls take it as their parent. The four numbers of
// a control are left, top, width and height, at 15 units to a pixel.
frmmain::frmmain()
    : form("Vodadu", 6555, 3330, small),
      splsize(form, "splsize", {1100, 2520, 1095, 360}, bold,
              "Enter size of one part.Double Click for floppy size."),
      splnum(form, "splnum", {3000, 2520, 615, 360}, bold, "Click to enable"),
      cmdopen(form, "cmdopen", "Browse...", {3960, 480, 975, 375}, small, "Open file to split"),
      cmdsave(form, "cmdsave", "Save", {3960, 1560, 975, 375}, small, "Save splitted file as"),
      openfile(form, "openfile", {360, 480, 3495, 375}, small,
               "Enter name with path of file to split"),
      savefile(form, "savefile", {360, 1560, 3495, 375}, small,
               "Enter name and path of splitted file for saving"),
      cmddoit(form, "cmddoit", "Split", {5400, 1680, 975, 375}, bold, "Press to Split File"),
      cmdexit(form, "cmdexit", "Exit", {5400, 1200, 975, 375}, bold, "Exit  Vodadu"),
      cmdabout(form, "cmdabout", "About", {5400, 720, 975, 375}, bold, "About  Vodadu"),
      cmdhelp(form, "cmdhelp", "Help!", {5400, 240, 975, 375}, bold, "How to use Vodadu"),
      progress(form, "progress", {1320, 3000, 5055, 135}, "Splitted status"),
      current(form, "current", "", {240, 2925, 1095, 255}, label, Alignment::centre,
              "Currently processed part X of Y"),
      // The size line ends inside Shape2's right edge (5175), whose line it would cover.
      Label8(form, "Label8", "", {3240, 1080, 1920, 255}, label, Alignment::left,
             "Source File size in bytes"),
      Label7(form, "Label7", "Size :-", {2520, 1080, 615, 255}, label, Alignment::centre),
      Label6(form, "Label6", "Vizari's Vozuzor", {4320, 2520, 1815, 255}, label, Alignment::left,
             "Designer"),
      // "KB", "or" and "In" stand apart, each wide enough for its text in Tahoma.
      Label4(form, "Label4", "KB  ", {2220, 2580, 300, 255}, label, Alignment::left),
      Label3(form, "Label3", "Piece", {3720, 2580, 495, 255}, small, Alignment::left),
      Label2(form, "Label2(1)", "By Size", {360, 2575, 735, 285}, small, Alignment::centre),
      // "or" and "In" keep the window's own font.
      Label1{{form, "Label1(0)", "or", {2550, 2590, 195, 255}, own, Alignment::left},
             {form, "Label1(1)", "In", {2775, 2590, 195, 255}, own, Alignment::left}},
      Frame1(form, "Frame1", "Select file to Split", {240, 240, 4815, 735}, small),
      Frame2(form, "Frame2", "Save pieces as", {240, 1320, 4815, 735}, small),
      Shape1(form, "Shape1", {5280, 120, 1215, 2055}),
      Shape2(form, "Shape2", {120, 120, 5055, 2055}),
      Shape3(form, "Shape3", {120, 2400, 6375, 855}), Timer1(form, "Timer1", 1500), opnsav(form) {
    Label6.set_fore_colour(toolkit::blue);
    Label3.set_fore_colour(toolkit::red);
    Label2.set_fore_colour(toolkit::red);
    Label1[0].set_fore_colour(toolkit::blue);
    Label1[1].set_fore_colour(toolkit::red);
    // Seven digits hold each of the presets, the largest being 4589843; a larger preset would need
    // a higher limit.
    splsize.set_max_length(7);
    splsize.set_fore_colour(toolkit::button_text);
    // Three digits allow at most 999 pieces.
    splnum.set_max_length(3);
    splnum.set_fore_colour(toolkit::button_text);
    // Screen readers announce each input by what a sighted user reads beside it.
    openfile.set_reader_name("Select file to Split");
    savefile.set_reader_name("Save pieces as");
    splsize.set_reader_name("By Size");
    splnum.set_reader_name("In … Piece");
    progress.set_reader_name("Splitted status");
    // Lists the inputs in the order in which they are declared. A new input has to be added here
    // as well.
    form.set_focus_order({&splsize, &splnum, &cmdopen, &cmdsave, &openfile, &savefile, &cmddoit,
                          &cmdexit, &cmdabout, &cmdhelp});
    connect_events();
    load();
}

// The credit timer has been running since construction, so a window shown late has less than 1500
// ms left until its first tick.
void frmmain::show() {
    form.show();
}

// Called once, by the constructor, before load. The handlers that need no window capture nothing;
// the others capture this.
void frmmain::connect_events() {
    splsize.on_click = [this] { switch_to_size_mode(); };
    splsize.on_double_click = [this] { floppy_size(); };
    splnum.on_click = [this] { switch_to_number_mode(); };
    Timer1.on_tick = [this] { credit_tick(); };
    form.on_close = [] { toolkit::end_program(); };
    cmdexit.on_click = [] { toolkit::end_program(); };
    cmddoit.on_click = [this] { split_command(*this); };
    cmdopen.on_click = [this] { browse(*this); };
    cmdsave.on_click = [this] { save(*this); };
    cmdhelp.on_click = [] { show_help(); };
    cmdabout.on_click = [] { show_about(); };
    for (const size_preset_entry& preset : size_presets)
        splsize.add_menu_choice(preset.caption, [this, kilobytes = preset.kilobytes] {
            // The handler holds its own copy of the number, so it does not depend on the loop
            // variable when the user picks the entry later.
            choose_size_preset(kilobytes);
        });
    // A dropped file takes the same path as one picked by Browse, so both fill the same boxes.
    form.accept_file_drops([this](const std::string& path) { choose_source_file(*this, path); });
}

void frmmain::load() {
    // The window opens in size mode: the number box is locked and grey, while the size box is open
    // and holds 1400 KB, the size that a double click gives too.
    splnum.set_locked(true);
    splnum.set_back_colour(toolkit::button_face);
    current.set_caption("0/0");
    splsize.set_text(std::to_string(1400));
    Label8.set_caption("No File Selected");
    // Label6 keeps the designer's name until the timer first ticks; only then does this text
    // appear.
    credittext = "Vodadu by Vizari's Vozuzor.";
    toolkit::hide_from_task_list(form);
    Timer1.start();
}
