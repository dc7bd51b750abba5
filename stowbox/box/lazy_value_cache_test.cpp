// The values a lazy box keeps: bounded by count and by the length of their frames, least recently
// used out first.
#include "stowbox/box/lazy_value_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace stowbox {
namespace {

constexpr std::uint32_t kQuarter = LazyValueCache::kFrameBytes / 4;

KeyPlace placeOf(std::int64_t offset, std::uint32_t length) {
    return {offset, length};
}

TEST(LazyValueCacheTest, HoldsAtMostAMegabyteOfFramesTheLeastRecentlyUsedGoingFirst) {
    LazyValueCache cache;
    for (int n = 0; n < 4; ++n) cache.keep(Key(std::to_string(n)), placeOf(n * kQuarter, kQuarter), Value(n));
    EXPECT_EQ(cache.frameBytes(), LazyValueCache::kFrameBytes);
    ASSERT_NE(cache.find(Key("0"), placeOf(0, kQuarter)), nullptr);  // now the most recently used

    cache.keep(Key("4"), placeOf(4 * kQuarter, kQuarter), Value(4));
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.frameBytes(), LazyValueCache::kFrameBytes);
    EXPECT_EQ(cache.find(Key("1"), placeOf(kQuarter, kQuarter)), nullptr) << "the least recently used stayed";
    EXPECT_NE(cache.find(Key("0"), placeOf(0, kQuarter)), nullptr);

    // A key written again takes its new frame's length; a frame longer than the bound is not kept.
    cache.keep(Key("0"), placeOf(9 * kQuarter, 16), Value(5));
    EXPECT_EQ(cache.frameBytes(), 3 * kQuarter + 16);
    cache.keep(Key("huge"), placeOf(10 * kQuarter, LazyValueCache::kFrameBytes + 1), Value(6));
    EXPECT_EQ(cache.find(Key("huge"), placeOf(10 * kQuarter, LazyValueCache::kFrameBytes + 1)), nullptr);
    EXPECT_EQ(cache.size(), 4u);

    EXPECT_TRUE(cache.take(Key("2"), placeOf(2 * kQuarter, kQuarter)));
    cache.forget(Key("3"));
    EXPECT_EQ(cache.frameBytes(), kQuarter + 16);
    cache.clear();
    EXPECT_EQ(cache.frameBytes(), 0u);
}

TEST(LazyValueCacheTest, HoldsAtMostItsCountOfSmallValues) {
    LazyValueCache cache;
    for (std::size_t n = 0; n <= LazyValueCache::kEntries; ++n)
        cache.keep(Key(static_cast<std::uint32_t>(n)), placeOf(static_cast<std::int64_t>(n) * 8, 8),
                   Value(1));
    EXPECT_EQ(cache.size(), LazyValueCache::kEntries);
    EXPECT_EQ(cache.find(Key(0u), placeOf(0, 8)), nullptr);
}

}  // namespace
}  // namespace stowbox
