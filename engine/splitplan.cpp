// The checks of the split settings, in their fixed order, and the plan.
#include "engine/splitplan.h"

#include "engine/basename.h"
#include "engine/batchfile.h"
#include "engine/currentfolder.h"
#include "engine/filehandle.h"
#include "engine/filesystemkind.h"
#include "engine/folderlisting.h"
#include "engine/freespace.h"
#include "engine/shellscript.h"
#include "engine/shellscriptrun.h"
#include "engine/sizetext.h"
#include "engine/splitrun.h"
#include "engine/utf8path.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* cannot_split = "SPLITTING CAN NOT BE DONE.";
// The longest command line that the command interpreter reads.
constexpr std::size_t longest_line = 8191;

// Takes a refusal's number, message, marked inputs and focus; gives the refusal.
Refusal refusal(int number, std::string message, std::vector<split_input> marked = {},
                std::optional<split_input> focus = std::nullopt) {
    return Refusal{number, std::move(message), std::move(marked), focus, std::nullopt};
}

// Takes a refusal's number, message and the one input that it marks and focuses.
Refusal on_input(int number, std::string message, split_input input) {
    return refusal(number, std::move(message), {input}, input);
}

// Takes a text, its input, the number of its refusal when empty and the two messages; gives
// the refusal for an empty text (that number) or a non-numeric or dotted one (the next).
std::optional<Refusal> check_text(const std::string& text, split_input input, int empty_number,
                                  const char* empty_text, const char* integer_text) {
    if (text.empty())
        return on_input(empty_number, empty_text, input);
    if (!numeric_value(text) || !chkint(text))
        return on_input(empty_number + 1, integer_text, input);
    return std::nullopt;
}

// Takes the settings; gives the first refusal of the checks made before the source length.
std::optional<Refusal> check_settings(const split_settings& settings) {
    if (settings.mode == split_mode::size) {
        if (auto refused = check_text(settings.size_text, split_input::size, 1,
                                      "Enter size of one split file.",
                                      "Only integer values allowed for split size."))
            return refused;
        if (*numeric_value(settings.size_text) == 0)
            return on_input(3, "Split size can not be zero.", split_input::size);
    } else {
        if (auto refused = check_text(settings.number_text, split_input::number, 4,
                                      "Enter number to split file into.",
                                      "Only integer values allowed for number of split files."))
            return refused;
        const double number = *numeric_value(settings.number_text);
        if (number == 0 || number == 1)
            return on_input(6, "File can not be split into zero or one part.", split_input::number);
    }
    if (settings.source_path.empty())
        return on_input(7, "Enter the name of the file to split.", split_input::source);
    if (settings.pieces_path.empty())
        return on_input(8, "Enter the name of the file to save the split file.",
                        split_input::pieces);
    return std::nullopt;
}

// Takes a path; gives the length of the regular file it names, or the reason there is none.
std::variant<double, plan_failure> source_length(const std::string& text) {
    const fs::path path = path_from_utf8(text);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
        return plan_failure{"'" + text + "': " + error.message()};
    if (!fs::is_regular_file(status))
        return plan_failure{"'" + text + "': not a regular file"};
    const std::uintmax_t length = fs::file_size(path, error);
    if (error)
        return plan_failure{"'" + text + "': " + error.message()};
    return static_cast<double>(length);
}

// Takes the source length and the piece size of size mode; gives the piece count.
double size_mode_count(double filesize, double partsize) {
    // partsize is a whole, non-zero number of kilobytes, so the divisor is never 0; a
    // negative size beyond the clamp still divides to 0 pieces, as it would unclamped.
    const auto divisor = std::llrint(std::clamp(partsize, -0x1p62, 0x1p62));
    const auto length = std::llround(filesize);
    const auto whole = length / divisor;
    return filesize / partsize > static_cast<double>(whole) ? whole + 1.0 : whole;
}

// Takes two names; gives true when they are equal ignoring ASCII case, as Windows compares.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// What can be wrong with the names of a plan; each is refused with the pieces or the
// source input marked.
enum class name_fault_kind {
    pieces_overwrite_source,
    joined_overwrites_piece,
    batch_overwrites_source,
    script_overwrites_source,
    script_overwrites_other_file,
    source_read_otherwise,
    pieces_read_otherwise,
    source_name_long,
    piece_names_long,
    join_line_long,
};

// Takes what is wrong with the names and the name of the file concerned; gives its refusal.
Refusal name_fault_refusal(name_fault_kind fault, const std::string& name) {
    const auto refused = [](int number, const std::string& text, std::vector<split_input> marked) {
        return refusal(number, text + "\r\n" + cannot_split, marked, marked.front());
    };
    const std::vector<split_input> pieces{split_input::pieces};
    switch (fault) {
    case name_fault_kind::pieces_overwrite_source:
        return refused(12, "The pieces would overwrite the file to split.", pieces);
    case name_fault_kind::joined_overwrites_piece:
        return refused(12, "The joined file would overwrite one of the pieces.", pieces);
    case name_fault_kind::batch_overwrites_source:
        return refused(12, "The join batch file would overwrite the file to split.", pieces);
    case name_fault_kind::script_overwrites_source:
        return refused(12, "The join script would overwrite the file to split.", pieces);
    case name_fault_kind::script_overwrites_other_file:
        return refused(12,
                       "The join script would overwrite " + name + ", which is not a join script.",
                       pieces);
    case name_fault_kind::source_read_otherwise:
        return refused(
            14, "Windows would read the name of the file to split as another file or a device.",
            {split_input::source});
    case name_fault_kind::pieces_read_otherwise:
        return refused(
            14, "Windows would read the names of the pieces as another file or a device.", pieces);
    case name_fault_kind::source_name_long:
        return refused(15, "The name of the file to split is too long for its join batch file.",
                       {split_input::source, split_input::pieces});
    case name_fault_kind::piece_names_long:
        return refused(15, "The names of the pieces would be too long.", pieces);
    case name_fault_kind::join_line_long:
        break;
    }
    return refused(13, "The names are too long for the join batch file.", pieces);
}

// Takes the folder of the run; gives the longest file name that both it and Windows take.
std::size_t longest_name_here(const fs::path& folder) {
    constexpr long windows_longest = 255;
    const long here = longest_file_name_in(folder);
    return static_cast<std::size_t>(here > 0 ? std::min(here, windows_longest) : windows_longest);
}

// Takes the settings and the plan's outputs; gives what is wrong with the names of the files
// that the run and the batch file would write, if anything: a name that Windows reads as
// another, a run that would write onto the source, a join onto a piece or a join script over
// another program's file, a name longer than the folder takes, or a join line longer than
// the interpreter reads.
std::optional<name_fault_kind> name_fault_of(const split_settings& settings,
                                             const std::vector<split_output>& outputs,
                                             const fs::path& folder) {
    using kind = split_output::kind;
    const std::string target = basename_of(settings.source_path);
    if (windows_reads_otherwise(target))
        return name_fault_kind::source_read_otherwise;
    if (windows_reads_otherwise(outputs.front().name))
        return name_fault_kind::pieces_read_otherwise;
    const fs::path source = path_from_utf8(settings.source_path);
    // One reading of the folder instead of a failing query for every name that is free.
    const folder_listing listing(folder, {});
    for (const split_output& output : outputs) {
        if (listing.may_hold(output.name) && same_file_at(folder / output.name, source))
            return output.what == kind::piece        ? name_fault_kind::pieces_overwrite_source
                   : output.what == kind::batch_file ? name_fault_kind::batch_overwrites_source
                                                     : name_fault_kind::script_overwrites_source;
        if (output.what == kind::piece && same_ignoring_case(output.name, target))
            return name_fault_kind::joined_overwrites_piece;
    }
    // Another program's file of that name (a user's own deploy.sh) is never replaced.
    const fs::path script = folder / outputs.back().name;
    if (std::error_code missing; listing.may_hold(outputs.back().name) &&
                                 fs::exists(fs::symlink_status(script, missing)) &&
                                 !is_own_join_script(script))
        return name_fault_kind::script_overwrites_other_file;
    // Found now rather than when the run creates the file, after all the pieces before it.
    const std::size_t longest = longest_name_here(folder);
    for (const split_output& output : outputs)
        if (output.name.size() > longest)
            return output.what == kind::piece ? name_fault_kind::piece_names_long
                                              : name_fault_kind::source_name_long;
    // The batch file joins into a file of a longer name, renamed to the target at the end.
    if (join_temporary_name(target).size() > longest)
        return name_fault_kind::source_name_long;
    const int count = static_cast<int>(outputs.size()) - 2;
    if (join_line(basename_of(settings.pieces_path), target, count).size() > longest_line)
        return name_fault_kind::join_line_long;
    return std::nullopt;
}

// Takes the settings and an accepted plan; gives what its run writes into its folder at
// most: every output as the run writes it, the batch file and the join script again with
// their delete lines (which stand beside them until they replace them), the scratch
// folder's record, and the names that the run adds to the folder and to its scratch folder.
run_writes writes_of_plan(const split_settings& settings, const split_plan& plan) {
    const int count = static_cast<int>(plan.partcount);
    const std::string target = basename_of(settings.source_path);
    const split_output& batch = plan.outputs.at(static_cast<std::size_t>(count));
    // Every SHA-256 is 64 hex digits, so the texts are as long as the run's will be.
    const std::vector<std::string> unknown(static_cast<std::size_t>(count), std::string(64, '0'));
    run_writes writes;
    std::int64_t record = 64;
    for (const split_output& output : plan.outputs) {
        writes.file_bytes.push_back(output.length());
        writes.new_name_lengths.push_back(output.name.size());
        record += static_cast<std::int64_t>(output.name.size()) + 1;
    }
    const batch_join join = batch_join_of(plan.outputs, target, unknown);
    writes.file_bytes.push_back(
        batch.length() +
        static_cast<std::int64_t>(guard_line(join).size() + batch_delete_lines(join).size()));
    const std::string deleting_script =
        shell_join_script(shell_join_of(plan.outputs, target, unknown, true));
    writes.file_bytes.push_back(static_cast<std::int64_t>(deleting_script.size()));
    // The scratch folder's record names every target.
    writes.file_bytes.push_back(record);
    writes.new_name_lengths.push_back(std::string_view("vodadu-XXXXXX.tmp").size());
    // Its entries: the new files, the old ones moved aside and the record.
    writes.scratch_names = 2 * static_cast<int>(plan.outputs.size()) + 1;
    return writes;
}

// Takes an accepted plan and the outputs' folder; gives the refusal when the folder's file
// system has less free space than the run writes there. A piece of an earlier run that the
// new one replaces is counted as taken: it goes only when the new one is whole.
std::optional<Refusal> free_space_refusal(const split_settings& settings, const split_plan& plan,
                                          const fs::path& folder) {
    const auto space = space_for_plan(folder, writes_of_plan(settings, plan));
    if (!space || space->free_bytes >= space->needed_bytes)
        return std::nullopt;
    return on_input(16,
                    "There is not enough free space for the pieces.\r\nFree: " +
                        SpaceValue(static_cast<double>(space->free_bytes)) +
                        ", needed: " + SpaceValue(static_cast<double>(space->needed_bytes)) +
                        "\r\n" + cannot_split,
                    split_input::pieces);
}

// Gives the refusal when no file can be made in the run folder (a disc, a read-only share
// or mount, no permission), which the run would otherwise find at its first file.
std::optional<Refusal> unwritable_folder_refusal(const fs::path& folder) {
    const std::optional<std::string> reason = why_folder_takes_no_files(folder);
    if (!reason)
        return std::nullopt;
    return on_input(18,
                    "The folder of the pieces cannot be written (" + *reason +
                        ").\r\nChoose another folder for the pieces.\r\n" + cannot_split,
                    split_input::pieces);
}

// Takes the settings and an accepted plan; gives the refusal when its largest piece is
// longer than a FAT file system in the run folder holds (4 GiB less one byte), found now
// rather than after copying the pieces before it.
std::optional<Refusal> fat_limit_refusal(const split_settings& settings, const split_plan& plan,
                                         const fs::path& folder) {
    const int count = static_cast<int>(plan.partcount);
    std::int64_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, plan.outputs[static_cast<std::size_t>(i)].length());
    if (largest <= fat_longest_file)
        return std::nullopt;
    if (!holds_files_below_4gib(file_system_type_of(folder)))
        return std::nullopt;
    const split_input input =
        settings.mode == split_mode::size ? split_input::size : split_input::number;
    return on_input(17,
                    "The folder of the pieces is on a FAT file system, which holds no file of "
                    "4 GB or more.\r\nSize of the largest part: " +
                        SpaceValue(static_cast<double>(largest)) + "\r\n" + cannot_split,
                    input);
}

// Takes the settings, the source length and the outputs' folder; gives the plan or the
// refusal that follows from the length.
std::variant<split_plan, Refusal> plan_for(const split_settings& settings, double filesize,
                                           const fs::path& folder) {
    split_plan plan{filesize, 0, 0, 0, {}};
    if (settings.mode == split_mode::size) {
        plan.partsize = *numeric_value(settings.size_text) * 1024;
        if (filesize <= plan.partsize) {
            const auto kilobytes = static_cast<double>(std::llround(filesize) / 1024);
            return refusal(9,
                           "Size of source file is " + format_grouped(kilobytes) +
                               " KBytes\r\nSize of one part specified for splitting is " +
                               settings.size_text + " KBytes\r\n" + cannot_split,
                           {split_input::size, split_input::source}, split_input::size);
        }
        plan.partcount = size_mode_count(filesize, plan.partsize);
        plan.lastsize = filesize - plan.partsize * (plan.partcount - 1);
    } else {
        plan.partcount = *numeric_value(settings.number_text);
        plan.partsize = filesize / plan.partcount;
        plan.lastsize = plan.partsize;
    }
    if (plan.partcount > 200)
        return on_input(10,
                        "A file can not be splitted into more than 200 parts.\r\n" +
                            std::string(cannot_split),
                        split_input::number);
    if (plan.partsize < 100)
        return refusal(11, "A file can not be split in parts less than 100 bytes.\r\n" +
                               std::string(cannot_split));
    plan.outputs =
        plan_outputs(basename_of(settings.pieces_path), basename_of(settings.source_path),
                     plan.partsize, static_cast<int>(plan.partcount), std::llround(filesize));
    if (const auto fault = name_fault_of(settings, plan.outputs, folder))
        return name_fault_refusal(*fault, plan.outputs.back().name);
    if (auto refused = unwritable_folder_refusal(folder))
        return *refused;
    if (auto refused = fat_limit_refusal(settings, plan, folder))
        return *refused;
    if (auto refused = free_space_refusal(settings, plan, folder))
        return *refused;
    return plan;
}

} // namespace

split_plan plan_of(std::string_view source_path, std::string_view pieces_path, double partsize,
                   double partcount, double filesize) {
    return {filesize, partsize, partcount, partsize,
            plan_outputs(basename_of(pieces_path), basename_of(source_path), partsize,
                         static_cast<int>(partcount), std::llround(filesize))};
}

bool is_own_join_script(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return false;
    try {
        const opened_file script(path, open_intent::read_own_file);
        const auto length = static_cast<std::size_t>(script.status().st_size);
        std::string start(std::min<std::size_t>(length, 512), '\0');
        script.read_exactly(start.data(), start.size());
        const std::size_t second = start.find('\n');
        return second != std::string::npos &&
               start.compare(second + 1, join_script_mark.size() + 1,
                             std::string(join_script_mark) + "\n") == 0;
    } catch (const file_failure&) {
        return false;
    }
}

plan_outcome makeplan(const split_settings& settings, split_state& state, const fs::path& folder) {
    if (auto refused = check_settings(settings))
        return *refused;
    const auto length = source_length(settings.source_path);
    if (const auto* failure = std::get_if<plan_failure>(&length))
        return *failure;
    const double filesize = std::get<double>(length);
    auto outcome = plan_for(settings, filesize, folder.empty() ? fs::path(".") : folder);
    if (auto* refused = std::get_if<Refusal>(&outcome)) {
        refused->filesize = filesize;
        return *refused;
    }
    const split_plan plan = std::get<split_plan>(outcome);
    state.filesize = plan.filesize;
    state.partsize = plan.partsize;
    state.partcount = plan.partcount;
    return plan;
}
