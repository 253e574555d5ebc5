// The batch file's lines for any pieces path, source path and piece count, read by the
// model of the command interpreter: the move into the batch file's folder; the stop that
// tests exactly the join target and echoes its name; the join line of exactly "copy /b",
// the pieces in order joined by "+", and the join target. All plain printable ASCII.
#include "check.h"
#include "cmdmodel.h"
#include "engine/basename.h"
#include "engine/joinscript.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int count = 2 + data[0] % 199;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = rest.find('\0');
    const std::string piecebase = basenameof(rest.substr(0, split));
    const std::string target = basenameof(split == std::string::npos ? "" : rest.substr(split + 1));
    // A source is a regular file, so its name is never empty, "." or "..".
    if (target.empty() || target == "." || target == "..")
        return 0;
    const std::string batch = join_batch_text(piecebase, target, count);
    const std::string folderline = "@pushd \"%~dp0\"\r\n";
    FUZZCHECK(batch.starts_with(folderline) && batch.ends_with("\r\n"));
    const std::size_t stopend = batch.find("\r\n", folderline.size());
    const std::optional<exist_stop_line> stop = read_exist_stop(
        std::string_view(batch).substr(folderline.size(), stopend - folderline.size()));
    FUZZCHECK(stop.has_value());
    const exist_stop_line expectedstop{target,
                                       "\"" + target + "\" exists already: nothing was joined."};
    FUZZCHECK(*stop == expectedstop);
    const std::string line = batch.substr(stopend + 2, batch.size() - stopend - 4);
    FUZZCHECK(line == joinline(piecebase, target, count));
    const std::optional<std::vector<CopyWord>> words = copywords(line);
    FUZZCHECK(words.has_value());
    std::vector<CopyWord> expected{{"copy", false}, {"/b", false}};
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            expected.push_back({"+", true});
        expected.push_back({piecefilename(piecebase, i), false});
    }
    expected.push_back({target, false});
    FUZZCHECK(*words == expected);
    return 0;
}
