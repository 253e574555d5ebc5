// The piece hash pool: every piece's digest, whatever the count and lengths of the pieces.
#include "engine/piecehashpool.h"

#include "support/files.h"
#include "support/tempfoldertest.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <thread>

namespace {

// Takes bytes; gives their SHA-256 as lower-case hex digits, made by libcrypto in one call.
std::string sha256_of(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// Takes a list of piece lengths; gives their consecutive ranges from the first byte on.
std::vector<piece_range> ranges_of_lengths(const std::vector<std::int64_t>& lengths) {
    std::vector<piece_range> ranges;
    std::int64_t first = 1;
    for (const std::int64_t length : lengths) {
        ranges.push_back({first, first + length - 1});
        first += length;
    }
    return ranges;
}

class PieceHashes : public TempFolderTest {};

TEST_F(PieceHashes, GivesEveryPiecesDigestInPieceOrder) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::int64_t mib = 1 << 20;
    const struct {
        const char* name;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"two pieces", {9 * mib + 1, 9 * mib}},
        {"more pieces than cores", std::vector<std::int64_t>(3 * cores + 1, mib + 3)},
        // A long piece among short ones, which the workers take first, and one of no bytes.
        {"unequal lengths", {5, 3 * mib, 0, 17 * mib + 11, 70001, mib}},
        // Too few bytes for a worker: hashed by the caller.
        {"a few small pieces", {100, 100, 99, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t total = 0;
        for (const std::int64_t length : c.lengths)
            total += length;
        const std::string bytes = random_bytes(static_cast<std::size_t>(total));
        write_file("source", bytes);
        const opened_file source = open_source_file("source");
        const std::vector<piece_range> ranges = ranges_of_lengths(c.lengths);
        const std::vector<std::string> hashes = piece_hash_pool(source, ranges).finish({});
        ASSERT_EQ(hashes.size(), ranges.size());
        for (std::size_t i = 0; i < ranges.size(); ++i)
            EXPECT_EQ(hashes[i], sha256_of(std::string_view(bytes).substr(
                                     static_cast<std::size_t>(ranges[i].first - 1),
                                     static_cast<std::size_t>(c.lengths[i]))))
                << "piece " << i;
    }
}

TEST_F(PieceHashes, FailsNamingTheSourceWhenItEndsBeforeAPiece) {
    const std::int64_t mib = 1 << 20;
    // With workers and without: the last piece reaches past the source's end.
    for (const std::int64_t length : {std::int64_t{3000}, 6 * mib}) {
        SCOPED_TRACE(length);
        write_file("source", random_bytes(static_cast<std::size_t>(2 * length - 1)));
        const opened_file source = open_source_file("source");
        try {
            piece_hash_pool(source, ranges_of_lengths({length, length})).finish({});
            ADD_FAILURE() << "a piece past the end gave a digest";
        } catch (const file_failure& failure) {
            EXPECT_EQ(failure.file(), "source");
            EXPECT_NE(failure.reason().find("ends early"), std::string::npos) << failure.reason();
        }
    }
}

TEST_F(PieceHashes, HashesASourceReadWholeFromItsBytesWithoutReadingItAgain) {
    // 200 pieces of 102 and 103 bytes and one of 1, as a tiny source is cut.
    std::vector<std::int64_t> lengths;
    for (int i = 0; i < 200; ++i)
        lengths.push_back(102 + i % 2);
    lengths.push_back(1);
    std::int64_t total = 0;
    for (const std::int64_t length : lengths)
        total += length;
    const std::string whole = random_bytes(static_cast<std::size_t>(total));
    write_file("source", whole);
    const opened_file source = open_source_file("source");
    // The file no longer holds those bytes: a digest read from it would differ or fail.
    write_file("source", "x");
    const std::vector<piece_range> ranges = ranges_of_lengths(lengths);
    const std::vector<std::string> hashes =
        piece_hash_pool(source, ranges, std::string_view(whole)).finish({});
    ASSERT_EQ(hashes.size(), ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        EXPECT_EQ(hashes[i], sha256_of(std::string_view(whole).substr(
                                 static_cast<std::size_t>(ranges[i].first - 1),
                                 static_cast<std::size_t>(lengths[i]))))
            << "piece " << i;
}

} // namespace
