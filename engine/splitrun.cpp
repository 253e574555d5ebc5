// The split run: pieces and batch file written aside, checked, then put in place.
#include "engine/splitrun.h"

#include "engine/basename.h"
#include "engine/batchfile.h"
#include "engine/copyrun.h"
#include "engine/currentfolder.h"
#include "engine/filehandle.h"
#include "engine/filesystemkind.h"
#include "engine/piececopypool.h"
#include "engine/piecehashpool.h"
#include "engine/piecewriter.h"
#include "engine/scratchfolder.h"
#include "engine/shellscript.h"
#include "engine/shellscriptrun.h"
#include "engine/splitplan.h"
#include "engine/utf8path.h"
#include "engine/utf8text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Takes a report call (maybe empty) and its arguments; makes the call.
void report(const std::function<void(int, int)>& call, int k, int n) {
    if (call)
        call(k, n);
}

// Takes the event pump (maybe empty); lets pending events run.
void call_pump(const std::function<void()>& pump) {
    if (pump)
        pump();
}

// Takes the event pump (maybe empty); gives a call that lets pending events run when a frame
// has passed since it was made or last did, for the reading of the folder before the copies.
std::function<void()> paced(const std::function<void()>& pump) {
    return [&pump, last = std::chrono::steady_clock::now()]() mutable {
        const auto now = std::chrono::steady_clock::now();
        if (now - last >= copy_run_context::pump_frame_length) {
            call_pump(pump);
            last = now;
        }
    };
}

// Takes the folder of the outputs; gives it as an absolute path, taken once at the run's
// start.
fs::path run_folder(const fs::path& folder) {
    if (folder.is_absolute())
        return folder;
    std::error_code error;
    const fs::path current = current_folder(error);
    if (error)
        throw severe_failure(".", "cannot read the current folder: " + error.message());
    return folder.empty() || folder == "." ? current : current / folder;
}

// Takes a failed file, the scratch folder and the run's outputs in entry order; gives the
// output that the user knows by its own name when the file is one of the scratch entries, or
// nothing.
std::optional<fs::path> output_of_scratch_entry(const fs::path& file, const fs::path& scratch_path,
                                                const std::vector<fs::path>& outputs) {
    const std::string entry_name = file.filename().string();
    if (file.parent_path() != scratch_path || entry_name.empty() || entry_name.size() > 3 ||
        entry_name.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto number = static_cast<std::size_t>(std::stoi(entry_name));
    if (number >= outputs.size())
        return std::nullopt;
    return outputs[number];
}

// Takes the run's outputs and whether it writes its join script; gives the ranges of the
// pieces, in piece order.
std::vector<piece_range> piece_ranges(const std::vector<split_output>& outputs) {
    std::vector<piece_range> ranges;
    for (const split_output& output : outputs)
        if (output.what == split_output::kind::piece)
            ranges.push_back(output.range);
    return ranges;
}

// Takes the pieces' ranges; gives the length of the longest.
std::int64_t longest_of(const std::vector<piece_range>& ranges) {
    std::int64_t longest = 0;
    for (const piece_range& range : ranges)
        longest = std::max(longest, range.length());
    return longest;
}

// Takes the run's source, its bytes when it was read whole (see small_source_bytes), its
// scratch folder and plan; writes every piece into the scratch folder and reports it.
void write_pieces(const opened_file& source, const std::optional<std::string>& whole,
                  scratch_folder& scratch, split_state& state, const std::vector<fs::path>& outputs,
                  const split_reports& reports, copy_run_context& run) {
    const int count = static_cast<int>(state.partcount);
    // Takes a write of pieces; makes it, naming a failed scratch entry by its output.
    const auto named = [&](const auto& writing) {
        try {
            writing();
        } catch (const severe_failure& failure) {
            // The disk may report a failure of an earlier piece while this one is written.
            const std::optional<fs::path> piece =
                output_of_scratch_entry(failure.file(), scratch.entry(0).parent_path(), outputs);
            if (!piece)
                throw;
            throw severe_failure(*piece, failure.reason());
        }
    };
    const std::vector<piece_range> ranges = piece_ranges(state.outputs);
    if (const int workers = side_by_side_workers(ranges, file_system_type_of(state.folder));
        workers > 0) {
        // Few large pieces (or any onto FUSE or into memory) are copied side by side; the
        // report names the first piece not done.
        std::vector<fs::path> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back(scratch.entry(i));
        const auto finished = [&](int done) {
            const int k = std::min(done + 1, count);
            report(reports.piece, k, count);
            report(reports.bar, k, count);
            state.partindex = static_cast<std::int16_t>(std::min(done, count - 1));
        };
        finished(0);
        named([&] { writeparts_side_by_side(source, entries, ranges, workers, run, finished); });
        state.partindex = static_cast<std::int16_t>(count - 1);
        report(reports.piece, count, count);
        report(reports.bar, count, count);
        return;
    }
    const auto write = [&](int i) {
        const piece_range range = ranges[static_cast<std::size_t>(i)];
        const fs::path entry = scratch.entry(i);
        if (whole)
            named([&] {
                writepart_from(
                    entry,
                    std::string_view(*whole).substr(static_cast<std::size_t>(range.first - 1),
                                                    static_cast<std::size_t>(range.length())),
                    run);
            });
        else
            named([&] { writepart(source, entry, range.first, range.last, run); });
    };
    for (int i = 0; i + 1 < count; ++i) {
        report(reports.piece, i + 1, count);
        report(reports.bar, i + 1, count);
        write(i);
        state.partindex = static_cast<std::int16_t>(i + 1);
        run.pump_events();
    }
    report(reports.piece, count, count);
    write(count - 1);
    report(reports.bar, count, count);
}

// Takes the run's copies, its state, its scratch folder and its outputs; forces every kept
// file to the disk. A failure is named by the file where the system flushes each on its own,
// else by the run's folder, never by the scratch folder, which the user never sees.
void flush_run_files(copy_run_context& run, const split_state& state, const fs::path& scratch_path,
                     const std::vector<fs::path>& outputs) {
    try {
        run.flush_pieces();
    } catch (const file_failure& failure) {
        std::optional<fs::path> output;
        if (copy_run_context::flush_failure_names_piece)
            output = output_of_scratch_entry(failure.file(), scratch_path, outputs);
        throw severe_failure(output ? *output : state.folder, failure.reason());
    }
}

// Takes the scratch folder, an entry number, its bytes, the run's outputs in entry order and
// its copies; writes the entry, pumping while it is created, and leaves it to the run's
// flush, which takes it to the disk with the pieces: one flush for all instead of one more
// for each text file.
void write_run_text(scratch_folder& scratch, int number, const std::string& bytes,
                    const std::vector<fs::path>& outputs, copy_run_context& run) {
    const auto index = static_cast<std::size_t>(number);
    opened_file entry = scratch.write_unflushed_entry(number, bytes, outputs[index],
                                                      [&run] { run.between_rounds(); });
    try {
        run.keep_piece(std::move(entry), static_cast<std::int64_t>(bytes.size()));
    } catch (const file_failure& failure) {
        // The disk may report a failure of a piece written before.
        const std::optional<fs::path> output =
            output_of_scratch_entry(failure.file(), scratch.entry(0).parent_path(), outputs);
        throw file_failure(output ? *output : failure.file(), failure.reason());
    }
}

// Takes the name of the run's join script; refuses (file_failure naming it) a file of that name
// that is not a join script of this program, which is never replaced.
void refuse_other_script(const fs::path& script) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(script, error)) && !is_own_join_script(script))
        throw file_failure(script, "is not a join script of this program");
}

} // namespace

void splitfile(std::string_view source_path, std::string_view pieces_path, const split_plan& plan,
               const fs::path& folder, split_state& state, const split_reports& reports,
               bool with_shell_script) {
    // The folder and the source are fixed now, so that a dialog that moves the current
    // folder during the run or before appendbatch changes nothing.
    state.folder = run_folder(folder);
    const fs::path source_file = state.folder / path_from_utf8(source_path);
    state.source = source_file;
    state.partsize = plan.partsize;
    state.partcount = plan.partcount;
    state.filesize = plan.filesize;
    state.outputs = plan.outputs;
    if (!with_shell_script)
        state.outputs.pop_back();
    state.partindex = 0;
    state.batch_text.clear();
    state.piece_sha256_hashes.clear();
    try {
        const run_folder_lock lock(state.folder);
        // The source is read through this one handle, so that every piece comes from the
        // same file whatever happens to its name.
        const opened_file source = open_source_file(source_file);
        advise_sequential_reading(source);
        const open_file_status opened = source.status();
        if (opened.st_size != std::llround(plan.filesize))
            throw file_failure(source_file, "has changed since its length was taken");
        getfilename(pieces_path, state, reports.pump);
        state.piecename = state.basename;
        const int count = static_cast<int>(plan.partcount);
        std::vector<fs::path> outputs;
        for (const split_output& output : state.outputs)
            outputs.push_back(state.folder / path_from_utf8(output.name));
        // One reading of the folder finds what a run ended during its placement left here,
        // which is put right first, and then the outputs' names, unless that changed them.
        const std::function<void()> listing_pump = paced(reports.pump);
        std::optional<folder_listing> listing(std::in_place, state.folder, listing_pump);
        if (finish_ended_runs(state.folder, *listing))
            listing.emplace(state.folder, listing_pump);
        scratch_folder scratch(state.folder);
        std::optional<piece_hash_pool> hashes;
        copy_run_context run(reports.pump);
        // A name that cannot take its output is found before anything is written.
        const std::vector<bool> existing =
            check_output_names(outputs, source_file, *listing, [&run] { run.between_rounds(); });
        listing.reset();
        if (with_shell_script && existing.back())
            refuse_other_script(outputs.back());
        const std::vector<piece_range> ranges = piece_ranges(state.outputs);
        const std::optional<std::string> whole =
            small_source_bytes(source, std::llround(state.filesize), longest_of(ranges));
        if (with_shell_script)
            hashes.emplace(source, ranges,
                           whole ? std::optional<std::string_view>(*whole) : std::nullopt);
        write_pieces(source, whole, scratch, state, outputs, reports, run);
        if (hashes)
            state.piece_sha256_hashes = hashes->finish(reports.pump);
        getfilename(source_path, state, reports.pump);
        std::string batch_text = join_batch_text(run_batch_join(state));
        // On a FUSE file system each new file may take a frame or more of its own.
        write_run_text(scratch, count, batch_text, outputs, run);
        run.between_rounds();
        if (with_shell_script) {
            write_run_text(scratch, count + 1, run_shell_script(state, false), outputs, run);
            run.between_rounds();
            make_file_executable(scratch.entry(count + 1), outputs.back());
            run.between_rounds();
        }
        run.keep_piece(scratch.write_record(outputs, [&run] { run.between_rounds(); }), 0);
        run.between_rounds();
        // Done means on the disk: a file that cannot get there fails the run before anything
        // is put in place.
        flush_run_files(run, state, scratch.entry(0).parent_path(), outputs);
        check_source_unchanged(source, opened);
        scratch.place(outputs, source_file, [&run] { run.between_rounds(); });
        // The old files go only once the new names are on the disk.
        try {
            run.flush_names(lock);
        } catch (...) {
            scratch.undo_placement(outputs);
            throw;
        }
        scratch.remove_old_files([&run] { run.between_rounds(); });
        state.batch_text = std::move(batch_text);
    } catch (const severe_failure&) {
        throw;
    } catch (const file_failure& failure) {
        throw severe_failure(failure);
    }
}

void getfilename(std::string_view tempname, split_state& state, const std::function<void()>& pump) {
    state.basename.clear();
    for_each_character(tempname, [&](std::string_view character) {
        append_name_character(state.basename, character);
        call_pump(pump);
    });
}

void appendbatch(const split_state& state) {
    const int count = static_cast<int>(state.partcount);
    const fs::path batch =
        state.folder / path_from_utf8(state.outputs.at(static_cast<std::size_t>(count)).name);
    const batch_join join = run_batch_join(state);
    const std::string batch_text = state.batch_text + guard_line(join) + batch_delete_lines(join);
    if (state.piece_sha256_hashes.empty()) {
        write_whole_file(batch, batch_text, state.source);
        return;
    }
    // Both files are written aside first and placed in one step, so that a failure (or the
    // end of the program) leaves both as they were, or both new.
    const fs::path script = state.folder / path_from_utf8(state.outputs.back().name);
    check_output_name(batch, state.source);
    check_output_name(script, state.source);
    refuse_other_script(script);
    scratch_folder scratch(state.folder);
    scratch.write_text_entry(0, batch_text, batch);
    scratch.write_text_entry(1, run_shell_script(state, true), script);
    make_file_executable(scratch.entry(1), script);
    scratch.place({batch, script}, state.source, {});
    scratch.remove_old_files({});
}
