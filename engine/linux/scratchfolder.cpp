// Linux mechanism only: the scratch folder's making, lock, removal, renames and flushes.
#include "engine/scratchfolder.h"

#include "engine/filehandle.h"
#include "engine/filehandle_system.h"
#include "engine/scratchfolder_record.h"
#include "engine/scratchfolder_system.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What a signal handler needs to remove one scratch folder: open folders and plain bytes,
// no allocation.
struct scratch_slot {
    volatile std::sig_atomic_t active = 0;
    volatile std::sig_atomic_t entries = 0; // entries 0 ... entries - 1 may exist
    volatile std::sig_atomic_t stage = 0;   // a placement_stage, 0 before any placement
    int parent = -1;
    int self = -1;
    char name[32] = {};
};

// A run and a whole-file write may have one each at the same time.
scratch_slot slots[4];

// The stages of a placement, as the slot keeps them.
constexpr std::sig_atomic_t stage_none = 0, stage_moving = 1, stage_placed = 2, stage_kept = 3,
                            stage_emptied = 4;

// A signal that came while files were being moved, taken once they are all where they go.
volatile std::sig_atomic_t deferred_signal = 0;

// The signals that end the program on request, and what they did before we took them.
constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous_actions[std::size(ending_signals)];

// Takes a number below 1000 and a buffer of 4; writes the number's decimal digits there.
void write_entry_name(int number, char* name) {
    char digits[4];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < 3);
    for (int i = 0; i < count; ++i)
        name[i] = digits[count - 1 - i];
    name[count] = '\0';
}

// Takes a slot; removes its folder with its entries and frees it: the new entries unless
// they are placed, the old files only once they are, nothing once the folder is kept for the
// next run. Async-signal-safe.
void empty_scratch_slot(scratch_slot& slot) {
    if (!slot.active)
        return;
    slot.active = 0;
    if (slot.stage != stage_kept && slot.stage != stage_emptied) {
        char name[5] = "o";
        const bool placed = slot.stage == stage_placed;
        for (int i = 0; i < slot.entries; ++i) {
            write_entry_name(i, name + 1);
            ::unlinkat(slot.self, placed ? name : name + 1, 0);
        }
        ::unlinkat(slot.self, scratch_record_name.data(), 0);
    }
    if (slot.stage != stage_kept)
        ::unlinkat(slot.parent, slot.name, AT_REMOVEDIR);
    ::close(slot.self);
    ::close(slot.parent);
}

bool any_slot_active() {
    return std::any_of(std::begin(slots), std::end(slots),
                       [](const scratch_slot& slot) { return slot.active != 0; });
}

bool any_slot_moving() {
    return std::any_of(std::begin(slots), std::end(slots), [](const scratch_slot& slot) {
        return slot.active && slot.stage == stage_moving;
    });
}

// Removes the scratch folders, then lets the signal end the program as it would have; waits
// while files are being moved, so that the placement completes or is undone first. Nothing
// is moving then, so no file call needs stopping.
void on_ending_signal(int signal) {
    if (any_slot_moving()) {
        deferred_signal = signal;
        return;
    }
    for (scratch_slot& slot : slots)
        empty_scratch_slot(slot);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Takes the signals while a scratch folder exists; one that was ignored stays ignored.
void take_ending_signals() {
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        ::sigaction(ending_signals[i], nullptr, &previous_actions[i]);
        if (previous_actions[i].sa_handler != SIG_IGN)
            ::sigaction(ending_signals[i], &action, nullptr);
    }
}

void give_back_ending_signals() {
    for (std::size_t i = 0; i < std::size(ending_signals); ++i)
        ::sigaction(ending_signals[i], &previous_actions[i], nullptr);
}

} // namespace

int free_scratch_slot() {
    const auto free = std::find_if(std::begin(slots), std::end(slots),
                                   [](const scratch_slot& slot) { return !slot.active; });
    return free == std::end(slots) ? -1 : static_cast<int>(free - std::begin(slots));
}

std::optional<std::string> hold_outputs_folder(int number, const fs::path& folder) {
    scratch_slot& slot = slots[number];
    slot.parent = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (slot.parent < 0)
        return system_reason(errno);
    return std::nullopt;
}

scratch_attempt make_scratch_folder(int number, const fs::path&, const std::string& name) {
    scratch_slot& slot = slots[number];
    name.copy(slot.name, sizeof slot.name - 1);
    slot.name[std::min(name.size(), sizeof slot.name - 1)] = '\0';
    if (::mkdirat(slot.parent, slot.name, 0700) != 0)
        return {errno == EEXIST ? scratch_attempt::outcome::name_taken
                                : scratch_attempt::outcome::failed,
                system_reason(errno)};
    slot.self = ::openat(slot.parent, slot.name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Held as long as the run lasts: a later run takes a folder that is free as ended.
    if (slot.self >= 0 && ::flock(slot.self, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        ::close(slot.self);
        slot.self = -1;
        errno = error;
    }
    if (slot.self < 0) {
        const int error = errno;
        ::unlinkat(slot.parent, slot.name, AT_REMOVEDIR);
        return {scratch_attempt::outcome::failed, system_reason(error)};
    }
    return {scratch_attempt::outcome::made, {}};
}

void let_go_of_outputs_folder(int number) {
    ::close(slots[number].parent);
    slots[number].parent = -1;
}

void start_scratch_slot(int number) {
    scratch_slot& slot = slots[number];
    slot.entries = 0;
    slot.stage = stage_none;
    const bool first = !any_slot_active();
    slot.active = 1;
    if (first)
        take_ending_signals();
}

void end_scratch_slot(int number) {
    empty_scratch_slot(slots[number]);
    if (!any_slot_active())
        give_back_ending_signals();
}

void note_scratch_entry(int number, int entry) {
    scratch_slot& slot = slots[number];
    if (slot.entries < entry + 1)
        slot.entries = entry + 1;
}

void scratch_folder::mark(placement_stage stage) {
    scratch_slot& slot = slots[slot_];
    switch (stage) {
    case placement_stage::moving:
        slot.stage = stage_moving;
        return;
    case placement_stage::placed:
        slot.stage = stage_placed;
        break;
    case placement_stage::rolled_back:
        slot.stage = stage_none;
        break;
    case placement_stage::kept:
        slot.stage = stage_kept;
        break;
    case placement_stage::emptied:
        slot.stage = stage_emptied;
        break;
    }
    if (const int signal = deferred_signal; signal != 0 && !any_slot_moving()) {
        deferred_signal = 0;
        on_ending_signal(signal);
    }
}

std::optional<output_name_status> output_name_status_at(const fs::path& target) {
    struct statx name {};
    if (::statx(AT_FDCWD, target.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &name) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw file_action_failure(target, file_action::query, system_reason(errno));
    }
    output_name_status status;
    status.kind = S_ISLNK(name.stx_mode)   ? output_name_status::kind::symbolic_link
                  : S_ISREG(name.stx_mode) ? output_name_status::kind::regular_file
                                           : output_name_status::kind::other;
    if (name.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND))
        status.lock = output_name_status::lock::immutable_or_append_only;
    return status;
}

// A file that Linux lets this program open can be renamed, whoever holds it open.
std::optional<std::string> why_output_cannot_move(const fs::path&) {
    return std::nullopt;
}

std::optional<std::string> move_without_replacing(const fs::path& from, const fs::path& to,
                                                  bool& no_replace_declined) {
    if (!no_replace_declined) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return std::nullopt;
        if (errno != EINVAL && errno != ENOSYS)
            return system_reason(errno);
        no_replace_declined = true;
    }
    // A file system (or kernel) without the no-replace rename: the names were checked just
    // before, and a file that another program puts there meanwhile is replaced, never
    // written through.
    if (::rename(from.c_str(), to.c_str()) == 0)
        return std::nullopt;
    return system_reason(errno);
}

void flush_file_data(const opened_file& file, const fs::path& named) {
    if (::fdatasync(file.descriptor()) != 0)
        throw file_action_failure(named, file_action::flush, system_reason(errno));
}

std::shared_ptr<void> claim_ended_scratch_folder(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(descriptor);
        return nullptr;
    }
    return std::shared_ptr<void>(new int(descriptor), [](void* held) {
        ::close(*static_cast<int*>(held));
        delete static_cast<int*>(held);
    });
}

void end_every_scratch_slot() {
    for (scratch_slot& slot : slots)
        empty_scratch_slot(slot);
}
