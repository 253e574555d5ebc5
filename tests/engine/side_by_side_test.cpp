// Pieces copied side by side: where, each piece exact and hashed as its own, a failure fatal.
#include "engine/piececopypool.h"
#include "engine/piecewriter.h"
#include "engine/sha256range.h"
#include "engine/splitplan.h"
#include "engine/splitrun.h"

#include "support/files.h"
#include "support/tempfoldertest.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowers the file-size limit, as a full disk, for its life; a write past it then fails.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) : old_signal_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }

private:
    struct rlimit old_ {};
    void (*old_signal_)(int);
};

// A memory file system mounted on a new folder for its life: no piece's space is reserved
// there, so a file-size limit fails a piece while a worker copies it.
class memory_file_system {
public:
    explicit memory_file_system(const fs::path& at) : at_(at) {
        fs::create_directory(at_);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64m") != 0)
            throw std::runtime_error("cannot mount a tmpfs on " + at_.string());
    }
    ~memory_file_system() { ::umount2(at_.c_str(), MNT_DETACH); }

private:
    fs::path at_;
};

// Takes a file; gives its SHA-256.
std::string sha256_of_file(const fs::path& path) {
    const opened_file file = open_source_file(path);
    std::vector<char> buffer(65536);
    const std::atomic<bool> never{false};
    return sha256_of_range(file, 0, static_cast<std::int64_t>(fs::file_size(path)), buffer, never);
}

class SideBySide : public TempFolderTest {
protected:
    const std::string bytes = random_bytes((9 << 20) + 5);
    void SetUp() override { write_file("source.bin", bytes); }

    // Takes pieces' lengths and a worker count; writes the pieces of the source, which those
    // lengths cover in order, side by side into piece.0, piece.1, ..., and flushes them.
    // Gives every count of finished pieces reported.
    std::vector<int> write_side_by_side(const std::vector<std::int64_t>& lengths, int workers,
                                        const fs::path& into = ".") {
        std::vector<fs::path> pieces;
        std::vector<piece_range> ranges;
        std::int64_t first = 1;
        for (const std::int64_t length : lengths) {
            pieces.push_back(into / ("piece." + std::to_string(pieces.size())));
            ranges.push_back({first, first + length - 1});
            first += length;
        }
        std::vector<int> finished;
        copy_run_context run;
        writeparts_side_by_side(open_source_file("source.bin"), pieces, ranges, workers, run,
                                [&](int k) { finished.push_back(k); });
        run.flush_pieces();
        return finished;
    }
};

TEST_F(SideBySide, EveryPieceHoldsExactlyItsRange) {
    const std::int64_t whole = static_cast<std::int64_t>(bytes.size());
    const struct {
        const char* what;
        std::vector<std::int64_t> lengths;
        int workers;
    } cases[] = {
        {"two halves", {whole / 2, whole - whole / 2}, 2},
        {"more pieces than workers", {2 << 20, 2 << 20, 2 << 20, 2 << 20, whole - (8 << 20)}, 2},
        {"unequal, off page bounds, one empty",
         {5 << 20, 0, 4097, whole - (5 << 20) - 4097 - 3, 3},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> finished = write_side_by_side(c.lengths, c.workers);
        std::int64_t offset = 0;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_TRUE(read_file("piece." + std::to_string(i)) ==
                        bytes.substr(static_cast<std::size_t>(offset),
                                     static_cast<std::size_t>(c.lengths[i])))
                << "piece " << i;
            offset += c.lengths[i];
        }
        EXPECT_TRUE(std::is_sorted(finished.begin(), finished.end()));
        for (const int k : finished)
            EXPECT_TRUE(k >= 1 && k <= static_cast<int>(c.lengths.size())) << k;
    }
}

TEST_F(SideBySide, AFailedPieceFailsTheWriteNamingIt) {
    const memory_file_system memory("memory");
    const file_size_limit limit(3 << 20);
    try {
        write_side_by_side({1 << 20, 6 << 20, static_cast<std::int64_t>(bytes.size()) - (7 << 20)},
                           2, "memory");
        ADD_FAILURE() << "the write did not fail";
    } catch (const severe_failure& failure) {
        EXPECT_EQ(failure.file(), fs::path("memory") / "piece.1");
    }
}

// Takes a count and a length; gives that many ranges of that length, in order.
std::vector<piece_range> equal_ranges(int count, std::int64_t length) {
    std::vector<piece_range> ranges;
    for (std::int64_t first = 1; static_cast<int>(ranges.size()) < count; first += length)
        ranges.push_back({first, first + length - 1});
    return ranges;
}

TEST(SideBySideWorkers, ManyPiecesOnlyWhereTheWholeRunRepaysThem) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Takes the most workers that a case allows; gives what the machine's cores leave.
    const auto on_this_machine = [cores](int workers) {
        const int usable = std::min(workers, cores);
        return usable < 2 ? 0 : usable;
    };
    const struct {
        const char* what;
        std::vector<piece_range> ranges;
        const char* type;
        int workers;
    } cases[] = {
        {"two large pieces on a disk", equal_ranges(2, 8 << 20), "ext4", on_this_machine(2)},
        {"188 pieces of 1400 KB on a disk", equal_ranges(188, 1433600), "ext4", 0},
        {"188 pieces of 1400 KB in memory", equal_ranges(188, 1433600), "tmpfs",
         on_this_machine(4)},
        {"200 pieces of 42 KB in ramfs", equal_ranges(200, 43008), "ramfs", on_this_machine(4)},
        {"188 pieces of 1400 KB onto FUSE", equal_ranges(188, 1433600), "fuseblk",
         on_this_machine(4)},
        {"200 pieces of 20 KB in memory, below 8 MiB", equal_ranges(200, 20480), "tmpfs", 0},
        {"one piece in memory", equal_ranges(1, 64 << 20), "tmpfs", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(side_by_side_workers(c.ranges, c.type), c.workers) << c.what;
}

class SplitSideBySide : public TempFolderTest {
protected:
    split_state state;

    // Gives the names in the current folder.
    static std::set<std::string> file_names() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator("."))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Takes the settings' mode and text and the pieces' folder; splits source.bin into p
    // there.
    void split(split_mode mode, const std::string& text, const fs::path& into = ".") {
        split_settings settings;
        settings.mode = mode;
        (mode == split_mode::size ? settings.size_text : settings.number_text) = text;
        settings.source_path = (folder.path() / "source.bin").string();
        settings.pieces_path = "p";
        const plan_outcome outcome = makeplan(settings, state);
        splitfile(settings.source_path, "p", std::get<split_plan>(outcome), into, state, {});
    }
};

TEST_F(SplitSideBySide, PiecesJoinAndEachHasItsOwnHash) {
    const memory_file_system memory("memory");
    const struct {
        const char* what;
        split_mode mode;
        const char* text;
        int count;
        const char* into;
    } cases[] = {
        {"two pieces", split_mode::number, "2", 2, "."},
        {"unequal pieces", split_mode::size, "25000", 3, "."},
        {"more pieces than workers", split_mode::number, "7", 7, "."},
        // Into memory every run of 8 MiB or more is copied side by side.
        {"200 pieces into memory", split_mode::number, "200", 200, "memory"},
    };
    const std::string bytes = random_bytes((60 << 20) + 3, 7);
    write_file("source.bin", bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        split(c.mode, c.text, c.into);
        ASSERT_EQ(state.partcount, c.count);
        EXPECT_TRUE(join_pieces(c.into, "p", c.count) == bytes);
        ASSERT_EQ(state.piece_sha256_hashes.size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(state.piece_sha256_hashes[static_cast<std::size_t>(i)],
                      sha256_of_file(fs::path(c.into) / ("p." + std::to_string(i))))
                << "piece " << i;
        for (const auto& entry : fs::directory_iterator(c.into))
            if (entry.path().filename().string().starts_with("p."))
                fs::remove(entry.path());
    }
}

TEST_F(SplitSideBySide, AFailedPieceLeavesTheFolderAsItWas) {
    // The first piece of 16 MiB passes the limit; the second, of 4 MiB, is written whole.
    const std::string bytes = random_bytes(20 << 20, 3);
    write_file("source.bin", bytes);
    const memory_file_system memory("memory");
    {
        const file_size_limit limit(8 << 20);
        try {
            split(split_mode::size, "16384", "memory");
            ADD_FAILURE() << "the split did not fail";
        } catch (const severe_failure& failure) {
            EXPECT_EQ(failure.file(), folder.path() / "memory" / "p.0");
        }
    }
    EXPECT_TRUE(fs::is_empty("memory"));
    EXPECT_TRUE(read_file("source.bin") == bytes);
}

TEST_F(SplitSideBySide, ASourceCutBeforeTheCopiesEndIsSevere) {
    const std::string bytes = random_bytes(60 << 20, 5);
    write_file("source.bin", bytes);
    split_settings settings;
    settings.mode = split_mode::number;
    settings.number_text = "2";
    settings.source_path = "source.bin";
    settings.pieces_path = "p";
    const split_plan plan = std::get<split_plan>(makeplan(settings, state));
    // Cut once the run has made its scratch folder: the workers then find less than they copy.
    bool cut = false;
    const split_reports reports{{}, {}, [&cut] {
                                    if (cut)
                                        return;
                                    for (const auto& entry : fs::directory_iterator("."))
                                        cut = cut || entry.path().filename().string().starts_with(
                                                         "vodadu-");
                                    if (cut)
                                        fs::resize_file("source.bin", 10 << 20);
                                }};
    EXPECT_THROW(splitfile("source.bin", "p", plan, ".", state, reports), severe_failure);
    EXPECT_TRUE(cut);
    EXPECT_EQ(file_names(), std::set<std::string>{"source.bin"});
}

} // namespace
