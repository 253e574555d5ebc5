#include "engine/splitrun.h"

#include "engine/basename.h"
#include "engine/filehandle.h"
#include "engine/joinscript.h"
#include "engine/piecewriter.h"
#include "engine/utf8path.h"
#include "engine/utf8text.h"

#include <cmath>
#include <cstdint>
#include <fcntl.h>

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

// Takes the run's source and folder and the plan; writes every piece and reports it.
void writepieces(const fs::path& source, SplitState& state, std::int64_t filesize,
                 const SplitReports& reports) {
    const int count = static_cast<int>(state.partcount);
    const auto write = [&](int i) {
        const PieceRange range = piecerange(i, count, state.partsize, filesize);
        writepart(source, state.folder / piecefilename(state.piecename, i), range.first,
                  range.last);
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

// Takes the batch file's path, the source and the join line; writes the batch file anew
// unless it is the source itself. One that cannot be written whole is removed, so that no
// batch file is left that would join only some of the pieces into a wrong file.
void writejoinbatch(const fs::path& batch, const fs::path& source, const std::string& line) {
    try {
        const FileHandle from(source, O_RDONLY | O_NONBLOCK);
        FileHandle to(batch, O_WRONLY | O_CREAT);
        emptyunlesssource(from, to);
        try {
            to.writeall(line);
            to.close();
        } catch (const FileFailure&) {
            std::error_code ignored;
            fs::remove(batch, ignored);
            throw;
        }
    } catch (const FileFailure& failure) {
        throw SevereFailure(failure);
    }
}

// Takes the run's batch file and the source; removes a file of that name left by an earlier
// run, so that a run that stops early leaves no batch file that would join its new pieces
// with old ones. One that is the source itself stays, for writejoinbatch to refuse.
void removeoldbatch(const fs::path& batch, const fs::path& source) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(batch, error)) || same_file_at(batch, source))
        return;
    if (!fs::remove(batch, error) && error)
        throw SevereFailure(batch,
                            "cannot remove the batch file of an earlier run: " + error.message());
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
               double partcount, double filesize, SplitState& state, const SplitReports& reports) {
    // The folder and the source are fixed now, so that a dialog that moves the current
    // folder during the run or before appendbatch changes nothing.
    state.folder = runfolder();
    const fs::path source = state.folder / path_from_utf8(sourcepath);
    state.source = source;
    state.partsize = partsize;
    state.partcount = partcount;
    state.filesize = filesize;
    state.partindex = 0;
    getfilename(piecespath, state, reports.pump);
    state.piecename = state.basename;
    removeoldbatch(state.folder / (basenameof(sourcepath) + ".bat"), source);
    writepieces(source, state, std::llround(filesize), reports);
    getfilename(sourcepath, state, reports.pump);
    const fs::path batch = state.folder / (state.basename + ".bat");
    const int count = static_cast<int>(partcount);
    writejoinbatch(batch, source, joinline(state.piecename, state.basename, count) + "\r\n");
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
    appendtextfile(state.folder / (state.basename + ".bat"),
                   guardline(state.basename, state.filesize) +
                       deletelines(state.piecename, state.basename, count),
                   state.source);
}
