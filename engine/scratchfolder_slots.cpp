// A scratch folder's making, entries and end, alike on every system: its name, the order of
// the steps and their failure texts, over the system's slots (linux/ or win32/scratchfolder.cpp).
#include "engine/scratchfolder.h"

#include "engine/filehandle_system.h"
#include "engine/scratchfolder_system.h"

#include <random>

namespace fs = std::filesystem;

namespace {

// Gives a fresh folder name "vodadu-XXXXXX.tmp".
std::string fresh_scratch_name() {
    static std::mt19937 random{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    std::string name = "vodadu-";
    for (int i = 0; i < 6; ++i)
        name += letters[pick(random)];
    return name + ".tmp";
}

} // namespace

scratch_folder::scratch_folder(const fs::path& folder) : path_(folder), slot_(free_scratch_slot()) {
    if (slot_ < 0)
        throw file_failure(folder, "too many scratch folders at once");
    if (const std::optional<std::string> reason = hold_outputs_folder(slot_, folder))
        throw file_action_failure(folder, file_action::open_folder, *reason);
    // A name that is taken (by another run, or left by one) is drawn again.
    std::string name;
    scratch_attempt attempt;
    for (int tries = 0; tries < 100; ++tries) {
        name = fresh_scratch_name();
        attempt = make_scratch_folder(slot_, folder, name);
        if (attempt.outcome != scratch_attempt::outcome::name_taken)
            break;
    }
    if (attempt.outcome != scratch_attempt::outcome::made) {
        let_go_of_outputs_folder(slot_);
        throw file_action_failure(folder, file_action::make_scratch_folder, attempt.reason);
    }
    path_ /= name;
    start_scratch_slot(slot_);
}

scratch_folder::~scratch_folder() {
    end_scratch_slot(slot_);
}

fs::path scratch_folder::entry(int number) {
    note_scratch_entry(slot_, number);
    return path_ / std::to_string(number);
}

void remove_scratch_folders() {
    // Never from a signal's handler, which empties the slots alone once nothing moves.
    scratch_folder::undo_placements_under_way();
    end_every_scratch_slot();
}
