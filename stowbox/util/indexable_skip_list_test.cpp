// The skip list against an ordered map, through random inserts, replacements, removals and
// searches for the first key not before another.
#include "stowbox/util/indexable_skip_list.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "stowbox/box/key_comparator.h"

namespace stowbox {
namespace {

Key randomKey(std::mt19937& random) {
    const int pick = std::uniform_int_distribution<int>(0, 599)(random);
    if (pick < 200) return Key(pick * 7919u % 1000);
    // Texts share long prefixes so that the 8-byte prefix words often tie.
    if (pick < 400) return Key("order-0000" + std::to_string(pick));
    // A search skips the bytes it knows a key shares with its neighbours; behind them come the
    // characters where UTF-8 and UTF-16 order part ways, at every distance from a word's edge.
    static const char* const kPieces[] = {"a", "\xC3\xA9", "\xEF\xBC\x81", "\xF0\x9F\x98\x80", "\xEE\x80\x80", "\x7F", ""};
    std::string text = pick % 2 ? "stock_movements|" : "stock_lots|";
    for (int rest = pick - 400; rest > 0; rest /= 7) text += kPieces[rest % 7];
    return Key(text);
}

void expectSame(const IndexableSkipList& list, const std::map<Key, std::int64_t, KeyLess>& model) {
    ASSERT_EQ(list.size(), model.size());
    auto expected = model.begin();
    for (const Frame& frame : list) {
        ASSERT_EQ(frame.key, expected->first);
        ASSERT_EQ(frame.value, Value(expected->second));
        ++expected;
    }
    ASSERT_LE(list.height(), IndexableSkipList::kMaxLevels);
}

TEST(IndexableSkipList, MatchesAnOrderedMapThroughRandomChanges) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    IndexableSkipList list;
    std::map<Key, std::int64_t, KeyLess> model;
    for (std::int64_t step = 0; step < 20000; ++step) {
        const Key key = randomKey(random);
        const auto present = model.find(key);
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
            const std::optional<Frame> removed = list.remove(key);
            ASSERT_EQ(removed.has_value(), present != model.end());
            if (removed) {
                ASSERT_EQ(removed->value, Value(present->second));
                model.erase(present);
            }
        } else {
            IndexableSkipList::Inserted inserted = list.insert(Frame::valueFrame(key, step));
            ASSERT_EQ(inserted.displaced.has_value(), present != model.end());
            if (inserted.displaced) {
                ASSERT_EQ(inserted.displaced->value, Value(present->second));
            }
            ASSERT_EQ(&inserted.frame, list.get(key)) << "the frame stays where the insert put it";
            model[key] = step;
        }
        const Frame* found = list.get(key);
        ASSERT_EQ(found != nullptr, model.contains(key));
        // The first key not before a probe, present or not, is the map's.
        const Key probe = randomKey(random);
        const auto bound = model.lower_bound(probe);
        const auto lower = std::as_const(list).lowerBound(probe);
        ASSERT_EQ(lower == std::as_const(list).end(), bound == model.end());
        if (bound != model.end()) {
            ASSERT_EQ(lower->key, bound->first);
        }
        if (step % 1000 == 0) expectSame(list, model);
    }
    expectSame(list, model);
    while (!model.empty()) {
        ASSERT_TRUE(list.remove(model.begin()->first));
        model.erase(model.begin());
    }
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.begin(), list.end());
}

TEST(IndexableSkipList, SortedAppendBuildsAListThatSearchesAndChangesLikeAnInsertedOne) {
    std::map<Key, std::int64_t, KeyLess> model;
    for (std::int64_t i = 0; i < 5000; ++i) model[i % 2 ? Key(std::to_string(i)) : Key(i)] = i;
    std::vector<Frame> frames;
    for (const auto& [key, value] : model) frames.push_back(Frame::valueFrame(key, value));
    std::vector<Frame*> inOrder;
    for (Frame& frame : frames) inOrder.push_back(&frame);
    IndexableSkipList list;
    list.appendSorted(std::move(frames), inOrder);
    expectSame(list, model);
    for (const auto& [key, value] : model) ASSERT_EQ(list.get(key)->value, Value(value));
    EXPECT_GT(list.height(), 4) << "nodes took random levels";

    ASSERT_TRUE(list.remove(Key(2)));
    model.erase(Key(2));
    list.insert(Frame::valueFrame(Key("0"), -1));
    model[Key("0")] = -1;
    expectSame(list, model);
}

// A look-up remembers the node it found; a removal or a clear must not leave that node to be
// found again, nor a key of the same slot take another key's node.
TEST(IndexableSkipList, AKeyFoundBeforeItsRemovalOrAClearIsAbsentAfterIt) {
    struct Case {
        const char* name;
        bool clear;
    };
    for (const Case& c : {Case{"removed", false}, Case{"cleared", true}}) {
        SCOPED_TRACE(c.name);
        IndexableSkipList list;
        std::vector<Key> keys;
        for (int i = 0; i < 2000; ++i) keys.push_back(i % 2 ? Key("sync_updated_stock_" + std::to_string(i)) : Key(i));
        for (std::size_t i = 0; i < keys.size(); ++i) list.insert(Frame::valueFrame(keys[i], std::int64_t(i)));
        for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(list.get(keys[i])->value, Value(std::int64_t(i)));
        if (c.clear) {
            list.clear();
        } else {
            for (const Key& key : keys) ASSERT_TRUE(list.remove(key));
        }
        for (const Key& key : keys) ASSERT_EQ(list.get(key), nullptr) << key.toString();
        list.insert(Frame::valueFrame(keys[1], -1));
        ASSERT_EQ(list.get(keys[1])->value, Value(-1));
        EXPECT_EQ(list.get(keys[3]), nullptr);
        EXPECT_EQ(list.size(), 1u);
    }
}

}  // namespace
}  // namespace stowbox
