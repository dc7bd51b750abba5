// The values a lazy box keeps: bounded by count and by the length of their frames, least recently
// used out first.
#include "stowbox/box/lazy_value_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <utility>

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

// What the cache must hold, kept the plain way: a list in order of use, searched from the front.
struct ModelEntry {
    Key key;
    KeyPlace place;
    std::int64_t value;
};
using ModelCache = std::list<ModelEntry>;

std::size_t modelBytes(const ModelCache& model) {
    std::size_t bytes = 0;
    for (const ModelEntry& entry : model) bytes += entry.place.length;
    return bytes;
}

ModelCache::iterator modelFind(ModelCache& model, const Key& key) {
    return std::find_if(model.begin(), model.end(),
                        [&](const ModelEntry& entry) { return entry.key == key; });
}

// Thousands of keys kept, read, taken and forgotten in any order, past both bounds again and again:
// the cache finds what the model holds and nothing else, whatever entries left its table before.
TEST(LazyValueCacheTest, KeepsWhatAPlainListInOrderOfUseKeepsThroughEveryEviction) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto keyOf = [](int k) {
        return k % 3 == 0 ? Key(static_cast<std::uint32_t>(k))
                          : Key("stamp-2026-12-20T13:" + std::to_string(k));
    };
    LazyValueCache cache;
    ModelCache model;
    std::int64_t offset = 0;
    for (int step = 0; step < 40000; ++step) {
        const Key key = keyOf(std::uniform_int_distribution<int>(0, 2999)(random));
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        const auto modelAt = modelFind(model, key);
        if (op < 5) {
            // Mostly small frames, now and then one of a tenth of the bound, so both bounds evict.
            const bool large = std::uniform_int_distribution<int>(0, 99)(random) == 0;
            const KeyPlace place{offset++, large ? std::uint32_t(LazyValueCache::kFrameBytes / 10) : 100};
            cache.keep(key, place, Value(std::int64_t(step)));
            if (modelAt != model.end()) model.erase(modelAt);
            model.push_front({key, place, step});
            while (model.size() > LazyValueCache::kEntries || modelBytes(model) > LazyValueCache::kFrameBytes)
                model.pop_back();
        } else if (op < 8) {
            const Value* kept = cache.find(key, modelAt == model.end() ? KeyPlace{0, 0} : modelAt->place);
            ASSERT_EQ(kept != nullptr, modelAt != model.end()) << step;
            if (kept) {
                EXPECT_EQ(kept->as<std::int64_t>(), modelAt->value) << step;
                model.splice(model.begin(), model, modelAt);
            }
        } else if (op < 9) {
            const std::optional<Value> taken =
                cache.take(key, modelAt == model.end() ? KeyPlace{0, 0} : modelAt->place);
            ASSERT_EQ(taken.has_value(), modelAt != model.end()) << step;
            if (taken) {
                EXPECT_EQ(taken->as<std::int64_t>(), modelAt->value) << step;
                model.erase(modelAt);
            }
        } else {
            cache.forget(key);
            if (modelAt != model.end()) model.erase(modelAt);
        }
        if (step % 500 == 499) {
            // As a compaction does: the frames of odd offsets were replaced, the rest move on by one.
            const auto replaced = [](const KeyPlace& place) { return place.offset % 2 == 1; };
            cache.keepOnly([&](const Key&, const KeyPlace& place) { return !replaced(place); });
            std::erase_if(model, [&](const ModelEntry& entry) { return replaced(entry.place); });
            cache.movePlaces([&](const Key& moved) {
                const auto entry = modelFind(model, moved);
                if (entry == model.end()) {
                    ADD_FAILURE() << "a value the model let go is kept";
                    return KeyPlace{0, 0};
                }
                return KeyPlace{entry->place.offset + 1, entry->place.length};
            });
            for (ModelEntry& entry : model) ++entry.place.offset;
        }
        ASSERT_EQ(cache.size(), model.size()) << step;
        ASSERT_EQ(cache.frameBytes(), modelBytes(model)) << step;
    }
    // A value is served only for its key's kept frame.
    for (const ModelEntry& entry : model) {
        EXPECT_EQ(cache.find(entry.key, {entry.place.offset + 1, entry.place.length}), nullptr);
        ASSERT_NE(cache.find(entry.key, entry.place), nullptr);
    }
}

}  // namespace
}  // namespace stowbox
