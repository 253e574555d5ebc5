// The split run: pieces and batch file written aside, checked, then put in place.
#include "engine/splitrun.h"

#include "engine/basename.h"
#include "engine/copyrun.h"
#include "engine/filehandle.h"
#include "engine/joinscript.h"
#include "engine/piecehashpool.h"
#include "engine/piecewriter.h"
#include "engine/scratchfolder.h"
#include "engine/shelljoinrun.h"
#include "engine/shellscript.h"
#include "engine/utf8path.h"
#include "engine/utf8text.h"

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
void pumpevents(const std::function<void()>& pump) {
    if (pump)
        pump();
}

// Gives the folder in which the run writes, taken once at its start.
fs::path runfolder() {
    std::error_code error;
    fs::path folder = fs::current_path(error);
    if (error)
        throw SevereFailure(".", "cannot read the current folder: " + error.message());
    return folder;
}

// Takes a failed file, the scratch folder and the run's outputs in entry order; gives the
// output that the user knows by its own name when the file is one of the scratch entries, or
// nothing.
std::optional<fs::path> output_of_scratch_entry(const fs::path& file, const fs::path& scratchfolder,
                                                const std::vector<fs::path>& outputs) {
    const std::string entryname = file.filename().string();
    if (file.parent_path() != scratchfolder || entryname.empty() || entryname.size() > 3 ||
        entryname.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto number = static_cast<std::size_t>(std::stoi(entryname));
    if (number >= outputs.size())
        return std::nullopt;
    return outputs[number];
}

// Takes the run's source, scratch folder and plan, and the pool that hashes the pieces (if
// any); writes every piece into the scratch folder and reports it.
void writepieces(const FileHandle& source, ScratchFolder& scratch, SplitState& state,
                 const std::vector<fs::path>& outputs, std::int64_t filesize,
                 const SplitReports& reports, copy_run_context& run, PieceHashPool* hashes) {
    const int count = static_cast<int>(state.partcount);
    const auto write = [&](int i) {
        const PieceRange range = piecerange(i, count, state.partsize, filesize);
        const fs::path entry = scratch.entry(i);
        if (hashes)
            hashes->release(i);
        try {
            writepart(source, entry, range.first, range.last, run);
        } catch (const SevereFailure& failure) {
            // The disk may report a failure of an earlier piece while this one is written.
            const std::optional<fs::path> piece =
                output_of_scratch_entry(failure.file(), entry.parent_path(), outputs);
            if (!piece)
                throw;
            throw SevereFailure(*piece, failure.reason());
        }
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
void flush_run_files(copy_run_context& run, const SplitState& state, const fs::path& scratchfolder,
                     const std::vector<fs::path>& outputs) {
    try {
        run.flush_pieces();
    } catch (const FileFailure& failure) {
        std::optional<fs::path> output;
        if (copy_run_context::flush_failure_names_piece)
            output = output_of_scratch_entry(failure.file(), scratchfolder, outputs);
        throw SevereFailure(output ? *output : state.folder, failure.reason());
    }
}

// Takes the scratch folder, an entry number, its bytes, the run's outputs in entry order and
// its copies; writes the entry and leaves it to the run's flush, which takes it to the disk
// with the pieces: one flush for all instead of one more for each text file.
void write_run_text(ScratchFolder& scratch, int number, const std::string& bytes,
                    const std::vector<fs::path>& outputs, copy_run_context& run) {
    const auto index = static_cast<std::size_t>(number);
    FileHandle entry = scratch.write_unflushed_entry(number, bytes, outputs[index]);
    try {
        run.keep_piece(std::move(entry), static_cast<std::int64_t>(bytes.size()));
    } catch (const FileFailure& failure) {
        // The disk may report a failure of a piece written before.
        const std::optional<fs::path> output =
            output_of_scratch_entry(failure.file(), scratch.entry(0).parent_path(), outputs);
        throw FileFailure(output ? *output : failure.file(), failure.reason());
    }
}

// Takes the scratch folder, the names its entries 0, 1, ... must get and the source; moves
// them into place. Every old file of those names goes first, so that a run stopped among the
// renames leaves a set with pieces missing, which a batch file never joins into a file of
// the right length, and never one that mixes new pieces with old ones.
void placeoutputs(ScratchFolder& scratch, const std::vector<fs::path>& targets,
                  const fs::path& source) {
    std::vector<bool> existing(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        existing[i] = check_output_name(targets[i], source);
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (std::error_code error; existing[i] && !fs::remove(targets[i], error) && error)
            throw FileFailure(targets[i], "cannot replace: " + error.message());
    // Each name was checked just now and is free: a file that another program puts there
    // meanwhile is replaced by the rename, never written through.
    for (std::size_t i = 0; i < targets.size(); ++i)
        scratch.rename_entry(static_cast<int>(i), targets[i]);
}

// Takes the run's batch file (or join script) and the source; removes a file of that name
// left by an earlier run, so that a run that stops early leaves no batch file that would join
// its new pieces with old ones. One that is the source itself stays, for the run to refuse.
void removeoldbatch(const fs::path& batch, const fs::path& source) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(batch, error)) || same_file_at(batch, source))
        return;
    if (!fs::remove(batch, error) && error)
        throw SevereFailure(batch,
                            "cannot remove the batch file of an earlier run: " + error.message());
}

// Takes the run's folder, the piece base and the piece count; gives the pieces' paths.
std::vector<fs::path> piecepaths(const fs::path& folder, const std::string& base, int count) {
    std::vector<fs::path> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(folder / piecefilename(base, i));
    return paths;
}

} // namespace

PieceRange piecerange(int index, int count, double partsize, std::int64_t filesize) {
    PieceRange range;
    if (index > 0)
        range.first = std::llrint(partsize * index) + 1;
    range.last = index + 1 == count ? filesize : std::llrint(partsize * (index + 1));
    return range;
}

void splitfile(std::string_view sourcepath, std::string_view piecespath, double partsize,
               double partcount, double filesize, SplitState& state, const SplitReports& reports,
               bool with_shell_script) {
    // The folder and the source are fixed now, so that a dialog that moves the current
    // folder during the run or before appendbatch changes nothing.
    state.folder = runfolder();
    const fs::path sourcefile = state.folder / path_from_utf8(sourcepath);
    state.source = sourcefile;
    state.partsize = partsize;
    state.partcount = partcount;
    state.filesize = filesize;
    state.partindex = 0;
    state.batchtext.clear();
    state.piece_sha256_hashes.clear();
    try {
        const RunFolderLock lock(state.folder);
        // The source is read through this one handle, so that every piece comes from the
        // same file whatever happens to its name.
        const FileHandle source = open_source_file(sourcefile);
        advise_sequential_reading(source);
        const open_file_status opened = source.status();
        if (opened.st_size != std::llround(filesize))
            throw FileFailure(sourcefile, "has changed since its length was taken");
        getfilename(piecespath, state, reports.pump);
        state.piecename = state.basename;
        const int count = static_cast<int>(partcount);
        std::vector<fs::path> outputs = piecepaths(state.folder, state.piecename, count);
        outputs.push_back(state.folder / (basenameof(sourcepath) + ".bat"));
        removeoldbatch(outputs.back(), sourcefile);
        if (with_shell_script) {
            outputs.push_back(state.folder / shell_script_name(basenameof(sourcepath)));
            removeoldbatch(outputs.back(), sourcefile);
        }
        // A name that cannot take its output is found before anything is written.
        for (const fs::path& output : outputs)
            check_output_name(output, sourcefile);
        ScratchFolder scratch(state.folder);
        std::optional<PieceHashPool> hashes;
        if (with_shell_script)
            hashes.emplace(source, plan_piece_ranges(state));
        copy_run_context run(reports.pump);
        writepieces(source, scratch, state, outputs, std::llround(filesize), reports, run,
                    hashes ? &*hashes : nullptr);
        if (hashes)
            state.piece_sha256_hashes = hashes->finish(reports.pump);
        getfilename(sourcepath, state, reports.pump);
        const std::string batchtext = join_batch_text(run_batch_join(state));
        write_run_text(scratch, count, batchtext, outputs, run);
        if (with_shell_script) {
            write_run_text(scratch, count + 1, run_shell_script(state, false), outputs, run);
            make_file_executable(scratch.entry(count + 1), outputs.back());
        }
        // Done means on the disk: a file that cannot get there fails the run before anything
        // is put in place.
        flush_run_files(run, state, scratch.entry(0).parent_path(), outputs);
        checksourceunchanged(source, opened);
        placeoutputs(scratch, outputs, sourcefile);
        run.flush_names(lock);
        state.batchtext = batchtext;
    } catch (const SevereFailure&) {
        throw;
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
}

void getfilename(std::string_view tempname, SplitState& state, const std::function<void()>& pump) {
    state.basename.clear();
    foreachcharacter(tempname, [&](std::string_view character) {
        appendnamecharacter(state.basename, character);
        pumpevents(pump);
    });
}

void appendbatch(const SplitState& state) {
    const fs::path batch = state.folder / (state.basename + ".bat");
    const batch_join join = run_batch_join(state);
    const std::string batchtext = state.batchtext + guardline(join) + deletelines(join);
    if (state.piece_sha256_hashes.empty()) {
        write_whole_file(batch, batchtext, state.source);
        return;
    }
    // Both files are written aside first, so that a failure leaves both as they were.
    const fs::path script = state.folder / shell_script_name(state.basename);
    check_output_name(batch, state.source);
    check_output_name(script, state.source);
    ScratchFolder scratch(state.folder);
    scratch.write_text_entry(0, batchtext, batch);
    scratch.write_text_entry(1, run_shell_script(state, true), script);
    make_file_executable(scratch.entry(1), script);
    scratch.move_into_place(0, batch, state.source);
    scratch.move_into_place(1, script, state.source);
}
