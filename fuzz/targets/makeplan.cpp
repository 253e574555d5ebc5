// The plan for any texts, either mode and any source length (a sparse file up to 64 GiB):
// no crash; a plan has 2 to 200 pieces of at least 100 bytes whose ranges cover the source
// exactly once; a refusal has a known number and a message.
#include "check.h"
#include "engine/planoutputs.h"
#include "engine/splitplan.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder of the source, removed when the process ends.
std::string folder;

// Makes a fresh folder with an empty source.bin the current one, once, so that the plan's
// checks of the current folder see only the source.
void enter_folder() {
    static const bool entered = [] {
        folder = (fs::temp_directory_path() / "vodadu-fuzz-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0)
            return false;
        std::atexit([] { fs::remove_all(folder); });
        FILE* source = std::fopen("source.bin", "w");
        return source != nullptr && std::fclose(source) == 0;
    }();
    FUZZCHECK(entered);
}

// Takes the input after its first 9 bytes; gives its next line (up to "\n").
std::string next_line(const char*& text, const char* end) {
    const char* stop = static_cast<const char*>(std::memchr(text, '\n', end - text));
    stop = stop == nullptr ? end : stop;
    std::string line(text, stop);
    text = stop == end ? end : stop + 1;
    return line;
}

// Takes an accepted plan and the source length; checks its values and its ranges.
void check_plan(const split_plan& plan, const split_state& state, std::int64_t length) {
    FUZZCHECK(plan.filesize == static_cast<double>(length));
    FUZZCHECK(plan.partcount >= 2 && plan.partcount <= 200);
    FUZZCHECK(plan.partcount == std::floor(plan.partcount));
    FUZZCHECK(plan.partsize >= 100);
    FUZZCHECK(state.partcount == plan.partcount && state.partsize == plan.partsize);
    const int count = static_cast<int>(plan.partcount);
    std::int64_t next = 1;
    for (int i = 0; i < count; ++i) {
        const piece_range range = range_of_piece(i, count, plan.partsize, length);
        FUZZCHECK(range.first == next);
        FUZZCHECK(range.last >= range.first - 1 && range.last <= length);
        next = range.last + 1;
    }
    FUZZCHECK(next == length + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    enter_folder();
    std::uint64_t raw;
    std::memcpy(&raw, data + 1, sizeof raw);
    const auto length = static_cast<std::int64_t>(raw % (std::uint64_t{1} << 36));
    fs::resize_file("source.bin", 0);
    fs::resize_file("source.bin", static_cast<std::uintmax_t>(length));
    const char* text = reinterpret_cast<const char*>(data + 9);
    const char* end = reinterpret_cast<const char*>(data + size);
    split_settings settings;
    settings.mode = data[0] & 1 ? split_mode::number : split_mode::size;
    settings.size_text = next_line(text, end);
    settings.number_text = next_line(text, end);
    settings.pieces_path = next_line(text, end);
    settings.source_path = data[0] & 2 ? next_line(text, end) : "source.bin";
    split_state state;
    const plan_outcome outcome = makeplan(settings, state);
    if (const auto* plan = std::get_if<split_plan>(&outcome))
        check_plan(*plan, state, length);
    if (const auto* refused = std::get_if<Refusal>(&outcome)) {
        FUZZCHECK(refused->number >= 1 && refused->number <= 18);
        FUZZCHECK(!refused->message.empty() && !refused->message.ends_with("\r\n"));
    }
    return 0;
}
