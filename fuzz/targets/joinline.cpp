// The batch file's lines for any pieces path, source path and piece count, read by the
// model of the command interpreter as the batch file runs in its own folder (the folder
// variable empty): the stop that tests exactly the join target and echoes its name; the
// join line of exactly "copy /b", the pieces in order joined by "+", and the temporary file.
// All plain printable ASCII.
#include "check.h"
#include "cmdmodel.h"
#include "engine/basename.h"
#include "engine/batchfile.h"
#include "engine/planoutputs.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int count = 2 + data[0] % 199;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = rest.find('\0');
    const std::string piece_base = basename_of(rest.substr(0, split));
    const std::string target =
        basename_of(split == std::string::npos ? "" : rest.substr(split + 1));
    // A source is a regular file, so its name is never empty, "." or "..".
    if (target.empty() || target == "." || target == "..")
        return 0;
    const std::vector<split_output> outputs =
        plan_outputs(piece_base, target, 1000, count, 1000 * count);
    const std::vector<std::string> unknown(static_cast<std::size_t>(count), std::string(64, '0'));
    const std::string batch = join_batch_text(batch_join_of(outputs, target, unknown));
    FUZZCHECK(static_cast<std::int64_t>(batch.size()) ==
              outputs[static_cast<std::size_t>(count)].length());
    // Printable ASCII, every line ended by CR LF.
    for (std::size_t i = 0; i < batch.size(); ++i)
        FUZZCHECK((batch[i] >= ' ' && batch[i] <= '~') ||
                  (batch[i] == '\r' && i + 1 < batch.size() && batch[i + 1] == '\n') ||
                  (batch[i] == '\n' && i > 0 && batch[i - 1] == '\r'));
    const std::string line = join_line(piece_base, target, count);
    FUZZCHECK(batch.find("\r\n" + line + "\r\n") != std::string::npos);
    // Without a folder to join into, its variable expands to nothing. Read from the left as
    // the interpreter reads it: a doubled "%" is a literal one, never the start of a
    // variable, so a name holding the variable's text stays as it is.
    const auto own_folder = [](const std::string& text) {
        const std::string variable = "%vodadu_into%";
        std::string read;
        for (std::size_t at = 0; at < text.size();) {
            if (text.compare(at, 2, "%%") == 0) {
                read += "%%";
                at += 2;
            } else if (text.compare(at, variable.size(), variable) == 0) {
                at += variable.size();
            } else {
                read += text[at++];
            }
        }
        return read;
    };
    const std::string stop_start = "\r\n@if exist ";
    const std::size_t stop_at = batch.find(stop_start);
    FUZZCHECK(stop_at != std::string::npos);
    const std::size_t stop_end = batch.find("\r\n", stop_at + 2);
    std::string stop_line = own_folder(batch.substr(stop_at + 2, stop_end - stop_at - 2));
    // The model reads the stop as "goto :eof"; the batch file's stop routine ends it too.
    const std::string to_stop = "& goto :stop)";
    FUZZCHECK(stop_line.ends_with(to_stop));
    stop_line.replace(stop_line.size() - to_stop.size(), to_stop.size(), "& goto :eof)");
    const std::optional<exist_stop_line> stop = read_exist_stop(stop_line);
    FUZZCHECK(stop.has_value());
    const exist_stop_line expected_stop{target,
                                        "\"" + target + "\" exists already: nothing was joined."};
    FUZZCHECK(*stop == expected_stop);
    FUZZCHECK(line.ends_with(" /y"));
    const std::optional<std::vector<copy_word>> words =
        copy_words(own_folder(line.substr(0, line.size() - 3)));
    FUZZCHECK(words.has_value());
    std::vector<copy_word> expected{{"copy", false}, {"/b", false}};
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            expected.push_back({"+", true});
        expected.push_back({piece_file_name(piece_base, i), false});
    }
    expected.push_back({join_temporary_name(target), false});
    FUZZCHECK(*words == expected);
    return 0;
}
