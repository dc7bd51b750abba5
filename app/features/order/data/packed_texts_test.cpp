// Packed texts across the blocks they fill: each text reads back whole, wherever a block ends.
#include "features/order/data/packed_texts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace morvane {
namespace {

TEST(PackedTextsTest, EveryTextReadsBackWhereverItsBlockEnds) {
    const std::size_t block = PackedTexts::kBlockBytes;
    struct Case {
        const char* name;
        std::vector<std::size_t> lengths;
    };
    const Case cases[] = {
        {"short ids over several blocks", std::vector<std::size_t>(3 * block / 36, 36)},
        {"a text filling a block to its last byte, then the next", {block - 10, 10, 7}},
        {"a text one byte too long for what its block has left", {block - 10, 11, 3}},
        {"a text longer than a block, between short ones", {5, 3 * block + 1, 5}},
        {"empty texts at a block's end and start", {block, 0, 0, 4, 0}},
    };
    for (const Case& each : cases) {
        PackedTexts texts;
        std::vector<std::string> added;
        for (std::size_t n = 0; n < each.lengths.size(); ++n) {
            added.emplace_back(each.lengths[n], char('a' + n % 26));
            if (!added.back().empty()) added.back().front() = char('0' + n % 10);
            EXPECT_EQ(texts.add(added.back()), n) << each.name;
        }
        ASSERT_EQ(texts.size(), added.size()) << each.name;
        for (std::uint32_t n = 0; n < added.size(); ++n) EXPECT_EQ(texts.at(n), added[n]) << each.name << " #" << n;
    }
}

// An id in the program's own form is held in its 16 bytes; anything else as its text: either way
// it reads back exactly, as the index's keys must.
TEST(PackedTextsTest, IdsAndTextsLikeThemReadBackExactly) {
    const char* const texts[] = {
        "6f1c2a52-7d0e-4b8e-9a55-1f3b0c9d2e71",   // packed
        "00000000-0000-0000-0000-000000000000",   // packed
        "ffffffff-ffff-ffff-ffff-ffffffffffff",   // packed
        "6F1C2A52-7D0E-4B8E-9A55-1F3B0C9D2E71",   // capitals: would come back lower
        "6f1c2a52-7d0e-4b8e-9a55-1f3b0c9d2e7",    // a digit short
        "6f1c2a52-7d0e-4b8e-9a55-1f3b0c9d2e712",  // a digit over
        "6f1c2a527-d0e-4b8e-9a55-1f3b0c9d2e71",   // a dash out of place
        "6f1c2a52-7d0e-4b8e-9a55-1f3b0c9d2e7g",   // not a hex digit
        "{6f1c2a52-7d0e-4b8e-9a55-1f3b0c9d2e7}",  // braces
        "",
        "SALE:INV-A1B2-0364914:dish-111:0.000:1.000",
    };
    PackedTexts packed;
    for (const char* text : texts) packed.add(text);
    // Across a block's end too.
    const std::string filler(PackedTexts::kBlockBytes - 30, 'x');
    packed.add(filler);
    for (const char* text : texts) packed.add(text);
    const std::size_t count = std::size(texts);
    for (std::uint32_t n = 0; n < count; ++n) {
        EXPECT_EQ(packed.at(n), texts[n]) << n;
        EXPECT_EQ(packed.at(std::uint32_t(count + 1 + n)), texts[n]) << "after the filler, " << n;
    }
    EXPECT_EQ(packed.at(std::uint32_t(count)), filler);
}

}  // namespace
}  // namespace morvane
