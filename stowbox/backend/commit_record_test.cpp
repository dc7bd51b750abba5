// The commit records' bytes: made into a buffer that held another record before, and read back.
#include "stowbox/backend/commit_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stowbox/crypto/crc32.h"

namespace stowbox {
namespace {

// Checks the record writer from two sides: that a reused buffer gives the same bytes as a fresh
// one and reads back through records, and that one small record matches a layout spelled out by
// hand. The byte patterns count up from a given start and wrap after 255, so shifted or leftover
// bytes show up in the comparisons.
std::vector<std::uint8_t> bytesOf(std::size_t count, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// Epoch 7 is the one the round-trip test gives its records and asks records for.
std::vector<std::uint8_t> header() {
    return CommitRecordFormat::header(7, 0);
}

TEST(CommitRecordTest, ARecordMadeWhereALongerOneWasHoldsOnlyItsOwnBytes) {
    const std::vector<std::uint8_t> longFrames = bytesOf(5000, 3);
    const std::vector<std::uint8_t> shortFrames = bytesOf(40, 200);
    // The second piece has no bytes, so an empty piece goes through writing and reading too. The
    // record takes 32 + (18 + 15 + 5000) + (18 + 5) = 5088 bytes.
    const CommitPieceView longPieces[] = {{.box = "stock_movements", .offset = 4096, .precedingCrc = 11, .bytes = longFrames},
                                          {.box = "bills", .offset = 0, .precedingCrc = 0, .bytes = {}}};
    const CommitPieceView shortPieces[] = {{.box = "products", .offset = 96, .precedingCrc = 0xDEADBEEF, .bytes = shortFrames}};

    std::vector<std::uint8_t> fresh;
    CommitRecordFormat::record(7, 1, shortPieces, fresh);
    std::vector<std::uint8_t> reused;
    CommitRecordFormat::record(7, 0, longPieces, reused);
    // Copied because the next call empties the buffer, and the log below needs both records.
    const std::vector<std::uint8_t> first = reused;
    CommitRecordFormat::record(7, 1, shortPieces, reused);

    // The short record takes 32 + 18 + 8 + 40 = 98 bytes, so leftovers of the 5088 would change
    // both size and CRC.
    EXPECT_EQ(reused, fresh);
    EXPECT_EQ(reused.size(), CommitRecordFormat::recordBytes(shortPieces));

    // A log of both reads back as two commits, each with the pieces it was made of.
    std::vector<std::uint8_t> log = header();
    // Sequence 0 has to go in before 1, since records expects each record's sequence to equal its
    // position.
    log.insert(log.end(), first.begin(), first.end());
    log.insert(log.end(), reused.begin(), reused.end());
    const CommitRecordFormat::Records records = CommitRecordFormat::records(log, 7);
    // An assertion, not an expectation, because the commits are indexed below.
    ASSERT_EQ(records.commits.size(), 2u);
    // 32 + 5088 + 98 = 5218: reading stopped at the log's end, not at a record it refused.
    EXPECT_EQ(records.end, log.size());
    const std::vector<CommitPiece> expectedFirst = {{"stock_movements", 4096, 11, longFrames}, {"bills", 0, 0, {}}};
    const std::vector<CommitPiece> expectedSecond = {{"products", 96, 0xDEADBEEF, shortFrames}};
    EXPECT_EQ(records.commits[0], expectedFirst);
    EXPECT_EQ(records.commits[1], expectedSecond);
}

TEST(CommitRecordTest, ARecordKeepsItsLayoutByteForByte) {
    const std::vector<std::uint8_t> frames = {0xAA, 0xBB, 0xCC};
    // Differing bytes within the offset and the CRC make a wrong byte order visible.
    const CommitPieceView pieces[] = {{.box = "ab", .offset = 0x0102030405060708ULL, .precedingCrc = 0x11223344, .bytes = frames}};
    // 64 bytes is longer than the record's 55, so old bytes left at the end would show in the
    // size.
    std::vector<std::uint8_t> record = bytesOf(64, 9);  // what a record before left
    CommitRecordFormat::record(0x21, 0x32, pieces, record);

    const std::vector<std::uint8_t> body = {
        55, 0, 0, 0,                                      // the record's length, CRC included
        'S', 'B', 'C', 'R',                               // its magic
        0x21, 0, 0, 0, 0, 0, 0, 0,                        // epoch
        0x32, 0, 0, 0, 0, 0, 0, 0,                        // sequence
        1, 0, 0, 0,                                       // pieces
        2, 0, 'a', 'b',                                   // the box's name
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // offset
        0x44, 0x33, 0x22, 0x11,                           // CRC of the bytes before it
        3, 0, 0, 0, 0xAA, 0xBB, 0xCC,                     // the bytes
    };
    // 51 bytes of body and 4 of CRC. Checked first, since the ranges below step back 4 from the
    // end.
    ASSERT_EQ(record.size(), body.size() + 4);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end() - 4), body);
    // Computed from the handwritten bytes, so it does not depend on what record produced.
    const std::uint32_t crc = Crc32::compute(body);
    const std::vector<std::uint8_t> sealed = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                                              static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)};
    EXPECT_EQ(std::vector<std::uint8_t>(record.end() - 4, record.end()), sealed);
}

}  // namespace
}  // namespace stowbox
