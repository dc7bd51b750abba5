/*
 * Checks the box CRC at two levels. Crc32::compute is held against published check values, stored
 * frames and a bit-at-a-time reference, over slices, seeds and lengths that reach its table and
 * folding paths. The folding entry points are also called directly and compared with
 * updateByTables, which works on the raw register without the inversions compute adds. The last
 * tests pin the slice rules: the default length, chaining through the seed, and refusal of slices
 * outside the buffer.
 */
#include "stowbox/crypto/crc32.h"

#include "stowbox/crypto/crc32_folding.h"

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace stowbox {
namespace {

// The plain bit-at-a-time definition, independent of the tables under test.
std::uint32_t referenceCrc(const std::uint8_t* p, std::size_t n, std::uint32_t seed) {
    // Inverting the seed undoes the final inversion of the CRC before it, so the register carries
    // on where that one stopped.
    std::uint32_t c = seed ^ 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> randomBytes(std::mt19937& rng, std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

TEST(Crc32, KnownCheckValues) {
    // Three bytes go through the bytewise loop alone; the nine below take one eight-byte step and
    // then a single byte. Both are too short to fold.
    EXPECT_EQ(Crc32::compute(bytesOf("abc")), 0x352441C2u);
    EXPECT_EQ(Crc32::compute(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32::compute({}), 0u);
}

TEST(Crc32, MatchesStoredFramesOfAPlainBox) {
    // Length field, key and value part of real frames, with the CRC they carry on disk (little-endian).
    struct Case {
        const char* name;
        std::vector<std::uint8_t> frame;
    };
    const Case cases[] = {
        {"text key, value true", {0x0d, 0, 0, 0, 0x01, 0x01, 0x61, 0x03, 0x01, 0x6e, 0x7f, 0xa5, 0x87}},
        {"deleted text key", {0x0b, 0, 0, 0, 0x01, 0x01, 0x61, 0x3c, 0x81, 0x07, 0xbd}},
        {"int key, text",
         {0x14, 0, 0, 0, 0, 0x07, 0, 0, 0, 0x04, 0x02, 0, 0, 0, 0x68, 0x69, 0x84, 0x91, 0x5b, 0xd7}},
        {"int key, integer",
         {0x16, 0, 0, 0, 0, 0x07, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0x14, 0x40, 0x0e, 0xab, 0xbe, 0x75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The CRC fills the last four bytes and does not cover itself. The first frame has 13
        // bytes, so body is 9 and the bytes 6e 7f a5 87 read as 0x87a57f6e. The two int-key frames
        // have bodies of 16 and 18 bytes, long enough to fold one block where the CPU can.
        const std::size_t body = c.frame.size() - 4;
        const std::uint32_t stored = std::uint32_t{c.frame[body]} | std::uint32_t{c.frame[body + 1]} << 8 |
                                     std::uint32_t{c.frame[body + 2]} << 16 |
                                     std::uint32_t{c.frame[body + 3]} << 24;
        EXPECT_EQ(Crc32::compute(c.frame, 0, body), stored);
    }
}

TEST(Crc32, AgreesWithBytewiseReferenceOnRandomSlicesAndSeeds) {
    // A fresh seed each run widens the coverage over time; the trace prints it, so a failing run
    // can be repeated.
    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE("rng seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 2000; ++round) {
        // Sizes around and beyond the 8-byte stride, offsets that misalign the slice.
        const auto buffer = randomBytes(rng, rng() % 300);
        // The + 1 lets the offset reach the very end and keeps the modulus above zero when the
        // buffer is empty; the length below likewise may be 0 or the whole rest.
        const std::size_t offset = rng() % (buffer.size() + 1);
        const std::size_t length = rng() % (buffer.size() - offset + 1);
        const std::uint32_t crcSeed = round % 3 == 0 ? 0u : static_cast<std::uint32_t>(rng());
        ASSERT_EQ(Crc32::compute(buffer, offset, length, crcSeed),
                  referenceCrc(buffer.data() + offset, length, crcSeed))
            << "size " << buffer.size() << " offset " << offset << " length " << length;
    }
}

TEST(Crc32, FoldingAgreesWithTheTablesOverLengthsAlignmentsAndSeeds) {
    const crc32_folding::Folding folding = crc32_folding::folding();
    if (folding == crc32_folding::Folding::None) GTEST_SKIP() << "this CPU has no carry-less multiplication";
    std::mt19937 rng(2026);
    // Must hold the longest run at the largest offset: 15 * 7 + 65,536 = 65,641 bytes.
    const auto buffer = randomBytes(rng, 70'000);
    // The lone lane of one to three blocks, the shortest four-lane fold, one step past it, odd
    // counts of 16-byte blocks after the 64-byte steps, a frame of the bills box and a long run.
    const std::size_t lengths[] = {16, 32, 48, 64, 80, 112, 128, 144, 192, 1008, 1296, 4144, 65'536};
    const std::uint32_t registers[] = {0, 0xFFFFFFFFu, 0x80000001u, static_cast<std::uint32_t>(rng())};
    struct Encoding {
        const char* name;
        std::uint32_t (*update)(std::uint32_t, const std::uint8_t*, std::size_t);
        bool available;
    };
    // SSE needs no check of its own: any answer but None means its instructions are there. The AVX
    // form may only run where folding() reports Avx.
    const Encoding kEncodings[] = {
        {"SSE", crc32_folding::updateByFoldingWithSse, true},
        {"AVX", crc32_folding::updateByFoldingWithAvx, folding == crc32_folding::Folding::Avx},
    };
    for (const Encoding& encoding : kEncodings) {
        if (!encoding.available) continue;
        SCOPED_TRACE(encoding.name);
        for (const std::size_t length : lengths) {
            for (std::size_t offset = 0; offset < 16; ++offset) {  // every alignment of the loads
                for (const std::uint32_t reg : registers) {
                    // As 7 is odd, the sixteen multiples leave sixteen different remainders modulo
                    // 16 (0, 7, 14, 5 and so on) while also moving the data under test.
                    const std::uint8_t* at = buffer.data() + offset * 7;
                    ASSERT_EQ(encoding.update(reg, at, length),
                              crc32_folding::updateByTables(reg, at, length))
                        << "length " << length << " offset " << offset * 7 << " register " << reg;
                }
            }
        }
    }
}

TEST(Crc32, AgreesWithTheReferenceOnEitherSideOfTheFoldedPart) {
    // Lengths that leave 0 to 15 bytes after the folded blocks, so the tables finish the CRC, from
    // those too short to fold at all through the lone lane to the four lanes.
    std::mt19937 rng(5);
    const auto buffer = randomBytes(rng, 2000);
    // Steps by 1 up to 100, then by 13 (113, 126, ...). As 13 shares no factor with 16, the longer
    // lengths still pass through every remainder from 0 to 15. The last is 1387, which with an
    // offset of at most 28 stays inside the 2000 bytes.
    for (std::size_t length = 1; length < 1400; length += length < 100 ? 1 : 13) {
        const std::size_t offset = length % 29;
        const std::uint32_t seed = static_cast<std::uint32_t>(rng());
        ASSERT_EQ(Crc32::compute(buffer, offset, length, seed), referenceCrc(buffer.data() + offset, length, seed))
            << "length " << length;
    }
}

TEST(Crc32, LengthDefaultsToTheRestOfTheBuffer) {
    std::mt19937 rng(7);
    const auto buffer = randomBytes(rng, 100);
    EXPECT_EQ(Crc32::compute(buffer, 13), referenceCrc(buffer.data() + 13, 87, 0));
    // An offset equal to the size is a valid empty slice, which returns the default seed of 0.
    EXPECT_EQ(Crc32::compute(buffer, 100), 0u);
}

TEST(Crc32, SeedingWithThePreviousCrcChainsSlices) {
    std::mt19937 rng(11);
    const auto buffer = randomBytes(rng, 1000);
    const std::uint32_t whole = Crc32::compute(buffer);
    // Splits at 0 and 1000 leave one side empty, which must pass the seed through unchanged. 7 and
    // 8 lie on either side of the tables' stride, and 513 leaves one byte after 32 whole blocks.
    for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8},
                              std::size_t{513}, std::size_t{999}, std::size_t{1000}}) {
        SCOPED_TRACE(split);
        const std::uint32_t head = Crc32::compute(buffer, 0, split);
        EXPECT_EQ(Crc32::compute(buffer, split, std::nullopt, head), whole);
    }
}

TEST(Crc32, SliceOutsideTheBufferIsRefusedNotRead) {
    const std::vector<std::uint8_t> buffer(10, 0xAB);
    struct Case {
        std::size_t offset;
        std::optional<std::size_t> length;
    };
    // An offset of 11 is refused even for zero bytes. In the last two cases offset + length would
    // wrap round to 0 and seem to fit; compute avoids the sum by checking the offset first and
    // then comparing the length with what remains, here 9 for offset 1.
    const Case bad[] = {{11, std::nullopt}, {11, 0}, {0, 11}, {5, 6}, {10, 1}, {1, SIZE_MAX}, {SIZE_MAX, 1}};
    for (const Case& c : bad) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        EXPECT_THROW(Crc32::compute(buffer, c.offset, c.length), std::out_of_range);
    }
    // The largest slices still allowed: nothing at the very end, and the whole buffer.
    EXPECT_NO_THROW(Crc32::compute(buffer, 10, 0));
    EXPECT_NO_THROW(Crc32::compute(buffer, 0, 10));
    EXPECT_THROW(Crc32::compute({}, 1), std::out_of_range);
}

}  // namespace
}  // namespace stowbox
