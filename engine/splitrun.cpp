// The split run: pieces and batch file written aside, checked, then put in place.
#include "engine/splitrun.h"

#include "engine/basename.h"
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

// Takes the run's source, scratch folder and plan, and the pool that hashes the pieces (if
// any); writes every piece into the scratch folder and reports it.
void writepieces(const FileHandle& source, ScratchFolder& scratch, SplitState& state,
                 std::int64_t filesize, const SplitReports& reports, PieceHashPool* hashes) {
    const int count = static_cast<int>(state.partcount);
    const auto write = [&](int i) {
        const PieceRange range = piecerange(i, count, state.partsize, filesize);
        const fs::path entry = scratch.entry(i);
        if (hashes)
            hashes->release(i);
        try {
            writepart(source, entry, range.first, range.last);
        } catch (const SevereFailure& failure) {
            // The user knows the piece by its own name, not by its scratch entry.
            if (failure.file() != entry)
                throw;
            throw SevereFailure(state.folder / piecefilename(state.piecename, i), failure.reason());
        }
    };
    for (int i = 0; i + 1 < count; ++i) {
        report(reports.piece, i + 1, count);
        report(reports.bar, i + 1, count);
        write(i);
        state.partindex = static_cast<std::int16_t>(i + 1);
        pumpevents(reports.pump);
    }
    report(reports.piece, count, count);
    write(count - 1);
    report(reports.bar, count, count);
}

// Takes the scratch folder, the names its entries 0, 1, ... must get and the source; moves
// them into place. Every old file of those names goes first, so that a run stopped among the
// renames leaves a set with pieces missing, which a batch file never joins into a file of
// the right length, and never one that mixes new pieces with old ones.
void placeoutputs(ScratchFolder& scratch, const std::vector<fs::path>& targets,
                  const fs::path& source) {
    for (const fs::path& target : targets)
        check_output_name(target, source);
    for (const fs::path& target : targets)
        if (std::error_code error; !fs::remove(target, error) && error)
            throw FileFailure(target, "cannot replace: " + error.message());
    for (std::size_t i = 0; i < targets.size(); ++i)
        scratch.move_into_place(static_cast<int>(i), targets[i], source);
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
        writepieces(source, scratch, state, std::llround(filesize), reports,
                    hashes ? &*hashes : nullptr);
        if (hashes)
            state.piece_sha256_hashes = hashes->finish(reports.pump);
        getfilename(sourcepath, state, reports.pump);
        const std::string batchtext = join_batch_text(state.piecename, state.basename, count);
        scratch.write_text_entry(count, batchtext, outputs[count]);
        if (with_shell_script) {
            scratch.write_text_entry(count + 1, run_shell_script(state, false), outputs.back());
            make_file_executable(scratch.entry(count + 1), outputs.back());
        }
        checksourceunchanged(source, opened);
        placeoutputs(scratch, outputs, sourcefile);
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
    const int count = static_cast<int>(state.partcount);
    const fs::path batch = state.folder / (state.basename + ".bat");
    const std::string batchtext = state.batchtext + guardline(state.basename, state.filesize) +
                                  deletelines(state.piecename, state.basename, count);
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
