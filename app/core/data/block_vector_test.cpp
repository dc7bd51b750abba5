// A list grown a block at a time holds what was added, in order, across its blocks.
#include "core/data/block_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace morvane {
namespace {

// Fills BlockVector past its block boundaries and checks order, fixed addresses and what a move
// leaves behind. Each element's values are worked out from its index, so a misplaced one shows at
// once, both by index and through forEach.
struct Placed {
    std::int64_t ms;
    std::uint32_t length;
};

TEST(BlockVectorTest, HoldsEachElementInOrderAcrossBlocks) {
    using List = BlockVector<Placed>;
    // The sizes sit around the boundary: one short of a full block, exactly full, one into the
    // second, and a fourth block holding only 7.
    for (const std::size_t count : {std::size_t(0), std::size_t(1), List::kPerBlock - 1, List::kPerBlock,
                                    List::kPerBlock + 1, 3 * List::kPerBlock + 7}) {
        List list;
        for (std::size_t n = 0; n < count; ++n) list.push_back({std::int64_t(n) * 3, std::uint32_t(n % 1000)});
        ASSERT_EQ(list.size(), count);
        for (std::size_t n = 0; n < count; ++n) {
            ASSERT_EQ(list[n].ms, std::int64_t(n) * 3) << count << " #" << n;
            ASSERT_EQ(list[n].length, n % 1000) << count << " #" << n;
        }
        std::vector<std::int64_t> visited;
        list.forEach([&](const Placed& each) { visited.push_back(each.ms); });
        ASSERT_EQ(visited.size(), count);
        for (std::size_t n = 0; n < count; ++n) ASSERT_EQ(visited[n], std::int64_t(n) * 3) << count << " #" << n;
    }
}

TEST(BlockVectorTest, AnElementStaysWhereItIsAsTheListGrows) {
    // An int64 block holds 131072 elements, so the million added below open seven more blocks
    // after the pointer is taken.
    BlockVector<std::int64_t> list;
    list.push_back(42);
    const std::int64_t* first = &list[0];
    for (int n = 0; n < 1'000'000; ++n) list.push_back(n);
    EXPECT_EQ(first, &list[0]);
    EXPECT_EQ(*first, 42);
}

TEST(BlockVectorTest, AMovedListHandsOverItsElementsAndIsLeftEmpty) {
    BlockVector<std::int64_t> from;
    // 200,000 elements fill one block and part of a second, so the move has to hand over both.
    for (int n = 0; n < 200'000; ++n) from.push_back(n);
    BlockVector<std::int64_t> to = std::move(from);
    EXPECT_EQ(to.size(), 200'000u);
    EXPECT_EQ(to[199'999], 199'999);
    EXPECT_TRUE(from.empty());  // NOLINT(bugprone-use-after-move): a moved list is empty by contract
}

}  // namespace
}  // namespace morvane
