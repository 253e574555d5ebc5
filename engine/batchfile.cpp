// The lines of the join batch file.
#include "engine/batchfile.h"

#include "engine/planoutputs.h"
#include "engine/splitstate.h"

#include <initializer_list>
#include <numeric>

namespace {

constexpr std::string_view line_end = "\r\n";

// How every message that stops the join ends.
constexpr std::string_view stops = ": nothing was joined.";

// Where the joined file goes: empty for the batch file's own folder, else the folder named
// by its first argument, with a closing backslash.
constexpr std::string_view into_folder = "%vodadu_into%";

// The opening: delayed expansion off, so that "!" in a folder's path or a name is literal;
// the folder to join into, taken before the move into the batch file's own folder, which
// is checked by its status because Wine's cmd runs the command after "||" whatever the
// status; the line that says so expands nothing, as Wine's cmd expands again what stands
// between two "%" of an expanded path. Then the two routines, jumped over: the stop, which waits
// for a key when the batch file was started from the desktop (cmd /c with the file), not from a
// prompt, and the SHA-256 of the piece named by vodadu_piece, which certutil's child interpreter
// expands once, so that no "%" in the name is read twice. certutil's second line is the hash (in
// every language; Windows 7 and 8 put blanks between its bytes); with no second line (no
// certutil, or a stub that prints nothing) the pieces' lengths are checked alone. The first
// copy of the command line drops its quotes, the second does the same for Wine's cmd, which
// has no such variable and expands the substitution into a lone quote.
constexpr std::string_view opening = R"bat(@setlocal DisableDelayedExpansion
@set "vodadu_into="
@if not "%~1"=="" set "vodadu_into=%~f1"
@if defined vodadu_into if not "%vodadu_into:~-1%"=="\" set "vodadu_into=%vodadu_into%\"
@pushd "%~dp0"
@if errorlevel 1 (echo The batch file's own folder cannot be entered: nothing was joined.& goto :stop)
@goto :check
:stop
@set "vodadu_cmd=%cmdcmdline:"=%"
@set "vodadu_cmd=%vodadu_cmd:"=%"
@if defined vodadu_cmd if /i not "%vodadu_cmd:/c=%"=="%vodadu_cmd%" pause
@exit /b 1
:sha256
@set "vodadu_sha256="
@if not defined vodadu_hashing goto :eof
@for /f "skip=1 delims=" %%H in ('""%SystemRoot%\System32\certutil.exe" -hashfile "%%vodadu_piece%%" SHA256"') do @if not defined vodadu_sha256 set "vodadu_sha256=%%H"
@if not defined vodadu_sha256 (set "vodadu_hashing=" & echo certutil gives no SHA-256 here: the pieces' lengths are checked, their SHA-256 is not.& goto :eof)
@set "vodadu_sha256=%vodadu_sha256: =%"
@set "vodadu_sha256=%vodadu_sha256:"=%"
@goto :eof
:check
)bat";

// The parts of a text, in order. Lines are added to the text in place: built of temporary
// strings, the text for 200 pieces took 0.3 ms, five times as long, and it is made twice a
// run (its length for the plan, then with the hashes).
using text_parts = std::initializer_list<std::string_view>;

// Takes a text and parts; adds the parts to the text.
void add(std::string& text, text_parts parts) {
    for (const std::string_view part : parts)
        text += part;
}

// Takes a text and lines ended by LF; adds the lines to the text, ended by CR LF.
void add_with_line_ends(std::string& text, std::string_view lines) {
    for (const char c : lines) {
        if (c == '\n')
            text += line_end;
        else
            text += c;
    }
}

// Takes a name; gives true when the interpreter reads it as it stands, without quotes.
bool bare_word(std::string_view name) {
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

// Takes a name; gives it with each "%" doubled, as a batch file must write a literal "%".
std::string double_percent(std::string_view name) {
    std::string doubled;
    for (const char c : name) {
        doubled += c;
        if (c == '%')
            doubled += '%';
    }
    return doubled;
}

// Takes a name; gives it between double quotes with each "%" doubled.
std::string quoted_name(std::string_view name) {
    return "\"" + double_percent(name) + "\"";
}

// Takes a name; gives it in the folder to join into, between double quotes.
std::string quoted_into(std::string_view name) {
    return "\"" + std::string(into_folder) + double_percent(name) + "\"";
}

// Takes a text and a quoted file; adds the line that reads the file's length into
// vodadu_length. The name stands only in the loop's list, where no "%" in it is taken for
// the loop variable.
void add_length_line(std::string& text, std::string_view file) {
    add(text, {"@for %%F in (", file, ") do @set \"vodadu_length=%%~zF\"", line_end});
}

// Takes a text, a condition, a message and a command to run first (if any); adds the line
// that stops with the message when the condition holds.
void add_stop_line(std::string& text, text_parts condition, text_parts message,
                   std::string_view first = {}) {
    text += "@if ";
    add(text, condition);
    text += " (";
    if (!first.empty())
        add(text, {first, " & "});
    text += "echo ";
    add(text, message);
    add(text, {"& goto :stop)", line_end});
}

// Takes the pieces' names in order and the join target; gives the line that joins them
// into the temporary file, without its line end. /y, since that file is there already.
std::string copy_line(const std::vector<std::string>& names, std::string_view target) {
    std::string line = "copy /b ";
    for (const std::string& name : names)
        line += script_word(name) + " " + (&name != &names.back() ? "+ " : "");
    return line + quoted_into(join_temporary_name(target)) + " /y";
}

// Takes a text and a piece; adds the piece's checks, each line naming it: it exists, it has its
// length and, where certutil gives one, its SHA-256. An empty piece has one content only, and
// certutil cannot hash an empty file, so its length says all.
void add_piece_checks(std::string& text, const batch_piece& piece) {
    const std::string name = quoted_name(piece.name);
    const std::string length = std::to_string(piece.length);
    add_stop_line(text, {"not exist ", name}, {"Piece ", name, " is missing", stops});
    add_length_line(text, name);
    add_stop_line(text, {"not \"%vodadu_length%\"==\"", length, "\""},
                  {"Piece ", name, " holds %vodadu_length% bytes instead of ", length, stops});
    if (piece.sha256.empty() || piece.length == 0)
        return;
    add(text, {"@set \"vodadu_piece=", double_percent(piece.name), "\"& call :sha256", line_end});
    add_stop_line(
        text, {"defined vodadu_sha256 if /i not \"%vodadu_sha256%\"==\"", piece.sha256, "\""},
        {"Piece ", name, " is damaged: its SHA-256 is not the one it had when split", stops});
}

// Takes a join; gives the sum of its pieces' lengths.
std::int64_t total_length(const batch_join& join) {
    return std::accumulate(
        join.pieces.begin(), join.pieces.end(), std::int64_t{0},
        [](std::int64_t sum, const batch_piece& piece) { return sum + piece.length; });
}

// Takes a text and a join; adds the lines that join the pieces into the temporary file in the
// folder to join into and rename it to the target once it holds the sum of the lengths. An empty
// file is made there first, which tells a folder that cannot be written.
void add_join_lines(std::string& text, const batch_join& join) {
    const std::string target = quoted_into(join.target);
    const std::string temporary = quoted_into(join_temporary_name(join.target));
    const std::string total = std::to_string(total_length(join));
    const std::string quoted_target = quoted_name(join.target);
    const std::string delete_temporary = "del " + temporary;
    add(text, {"@type nul 2>nul >", temporary, line_end});
    add_stop_line(text, {"not exist ", temporary, " if not defined vodadu_into"},
                  {"\"%cd%\" is read-only", stops, " Name a folder to join into: ",
                   quoted_name(std::string(join.target) + ".bat"), " FOLDER"});
    add_stop_line(text, {"not exist ", temporary}, {"\"%vodadu_into%\" cannot be written", stops});
    std::vector<std::string> names;
    for (const batch_piece& piece : join.pieces)
        names.push_back(piece.name);
    add(text, {copy_line(names, join.target), line_end});
    add_length_line(text, temporary);
    add_stop_line(text, {"not \"%vodadu_length%\"==\"", total, "\""},
                  {temporary, " holds %vodadu_length% bytes instead of ", total, stops},
                  delete_temporary);
    add(text, {"@ren ", temporary, " ", quoted_target, line_end});
    add_stop_line(text, {"exist ", temporary},
                  {temporary, " cannot be renamed to ", quoted_target, stops}, delete_temporary);
    add(text, {"@echo Joined ", std::to_string(join.pieces.size()), " pieces into ", target, ".",
               line_end});
}

} // namespace

std::string piece_file_name(std::string_view base, int index) {
    return std::string(base) + "." + std::to_string(index);
}

std::string script_word(std::string_view name) {
    if (bare_word(name))
        return std::string(name);
    return quoted_name(name);
}

std::string join_temporary_name(std::string_view target) {
    return std::string(target) + ".vodadu-join";
}

std::string join_line(std::string_view piece_base, std::string_view target, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(piece_file_name(piece_base, i));
    return copy_line(names, target);
}

std::string join_batch_text(const batch_join& join) {
    const std::string target = quoted_into(join.target);
    std::string text;
    // About what the lines of one piece take, so that the text grows once or twice.
    text.reserve(opening.size() + 1024 + 640 * join.pieces.size());
    add_with_line_ends(text, opening);
    add_stop_line(text, {"exist ", target}, {target, " exists already", stops});
    add(text, {"@set \"vodadu_hashing=1\"", line_end});
    for (const batch_piece& piece : join.pieces)
        add_piece_checks(text, piece);
    add_join_lines(text, join);
    return text;
}

std::string guard_line(const batch_join& join) {
    // The length is compared as text, which also holds for files of 2 GiB and more.
    std::string line;
    add_length_line(line, quoted_into(join.target));
    add(line, {"@if not \"%vodadu_length%\"==\"", std::to_string(total_length(join)),
               "\" goto :stop", line_end});
    return line;
}

std::string batch_delete_lines(const batch_join& join) {
    std::string lines;
    for (const batch_piece& piece : join.pieces)
        lines += "del " + script_word(piece.name) + std::string(line_end);
    return lines + "DEL \"" + double_percent(join.target) + ".bat\"" + std::string(line_end);
}

batch_join batch_join_of(const std::vector<split_output>& outputs, std::string_view target,
                         const std::vector<std::string>& sha256s) {
    batch_join join{std::string(target), {}};
    for (const split_output& output : outputs) {
        if (output.what != split_output::kind::piece)
            continue;
        const std::size_t index = join.pieces.size();
        join.pieces.push_back({output.name, output.length(),
                               index < sha256s.size() ? sha256s[index] : std::string()});
    }
    return join;
}

batch_join run_batch_join(const split_state& state) {
    return batch_join_of(state.outputs, state.basename, state.piece_sha256_hashes);
}
