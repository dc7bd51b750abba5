// A lazy box keeps keys and places only and reads values from its file.
#include "stowbox/box/lazy_box_impl.h"

#include <gtest/gtest.h>

#include "stowbox/box/box.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/test_engine.h"
#include "stowbox/testing/test_records.h"

namespace stowbox {
namespace {

class LazyBoxImplTest : public ::testing::Test {
protected:
    std::shared_ptr<testing::FakeDisk> m_disk = std::make_shared<testing::FakeDisk>();
    testing::TestEngine m_engine;
    LazyBox<Value> m_box{m_engine.openLazyBox("Settings", m_disk)};
};

// A change of a kept index reads again what the last one wrote; a box opened anew holds nothing.
TEST_F(LazyBoxImplTest, ReadsFromTheFileOnlyTheValuesItDidNotWriteOrReadLast) {
    m_box.putAll({{"b", "two"}, {"a", "one"}});
    EXPECT_EQ(m_box.impl()->place("a"), (KeyPlace{m_disk->log[1].offset, *m_disk->log[1].length}));
    EXPECT_EQ(m_box.get("a"), Value("one"));
    EXPECT_EQ(m_disk->valueReads, 0);
    EXPECT_EQ(m_box.keys(), (std::vector<Key>{"a", "b"}));
    EXPECT_TRUE(m_box.lazy());

    m_box.close();
    LazyBox<Value> reopened(m_engine.openLazyBox("settings", m_disk));
    EXPECT_EQ(reopened.get("a"), Value("one"));
    EXPECT_EQ(m_disk->valueReads, 1);
    EXPECT_EQ(reopened.get("a"), Value("one"));
    EXPECT_EQ(m_disk->valueReads, 1);
}

// Each read must give what the box holds now, whatever the reader did with the last copy.
TEST_F(LazyBoxImplTest, AValueHeldInMemoryFollowsEveryChangeOfItsKey) {
    m_box.put("list", TextList{"a"});
    Value taken = *m_box.get("list");
    taken.as<TextList>().push_back("changed by the reader");
    EXPECT_EQ(m_box.get("list"), Value(TextList{"a"}));

    m_box.put("list", TextList{"a", "b"});
    EXPECT_EQ(m_box.get("list"), Value(TextList{"a", "b"}));
    m_disk->failAppends = 1;
    EXPECT_THROW(m_box.put("list", TextList{"lost"}), StowboxError);
    EXPECT_EQ(m_box.get("list"), Value(TextList{"a", "b"}));
    m_box.deleteKey("list");
    EXPECT_EQ(m_box.get("list"), std::nullopt);
    m_box.put("list", TextList{"c"});
    m_box.clear();
    EXPECT_EQ(m_box.get("list"), std::nullopt);
    EXPECT_EQ(m_disk->valueReads, 0);
}

// A take is for a writer that changes the value and puts it back: the box's kept copy goes to it,
// so a get before that write must read the file rather than serve what the taker may change.
TEST_F(LazyBoxImplTest, ATakenValueIsHandedOverAndTheNextReadComesFromTheFile) {
    m_box.put("list", TextList{"a"});
    std::optional<Value> taken = m_box.impl()->take("list");
    EXPECT_EQ(taken, Value(TextList{"a"}));
    EXPECT_EQ(m_disk->valueReads, 0);
    taken->as<TextList>().push_back("changed by the taker");

    EXPECT_EQ(m_box.get("list"), Value(TextList{"a"}));
    EXPECT_EQ(m_disk->valueReads, 1);
    EXPECT_EQ(m_box.impl()->take("list"), Value(TextList{"a"}));
    EXPECT_EQ(m_disk->valueReads, 1);
    EXPECT_EQ(m_box.impl()->take("absent"), std::nullopt);
}

// A compaction moves every frame and changes none: what the box kept is served at the frames' new
// places, never at the old ones, and the file there holds the same.
TEST_F(LazyBoxImplTest, AValueKeptBeforeACompactionIsServedAfterItFromItsNewPlace) {
    m_box.putAll({{"day", TextList{"a"}}, {"sum", IntList{1, 2}}});
    m_box.put("day", TextList{"a", "b"});
    const KeyPlace before = *m_box.impl()->place("day");
    m_box.compact();
    ASSERT_NE(m_box.impl()->place("day"), before);
    EXPECT_EQ(m_box.get("day"), Value(TextList{"a", "b"}));
    EXPECT_EQ(m_box.impl()->take("sum"), Value(IntList{1, 2}));
    EXPECT_EQ(m_disk->valueReads, 0);

    m_box.close();
    LazyBox<Value> reopened(m_engine.openLazyBox("settings", m_disk));
    EXPECT_EQ(reopened.get("day"), Value(TextList{"a", "b"}));
    EXPECT_EQ(reopened.get("sum"), Value(IntList{1, 2}));
}

// A record read from the file is a new object, which its reader may change without writing it.
TEST_F(LazyBoxImplTest, AValueHoldingARecordIsReadFromTheFileEachTime) {
    const auto point = std::make_shared<testing_records::Point>(1, "p", ValueList{});
    m_box.putAll({{"record", Value(point)}, {"list of a record", ValueList{Value(7), Value(point)}}});
    for (const char* key : {"record", "list of a record"}) {
        SCOPED_TRACE(key);
        const int before = m_disk->valueReads;
        m_box.get(key);
        m_box.get(key);
        EXPECT_EQ(m_disk->valueReads - before, 2);
    }
}

TEST_F(LazyBoxImplTest, AnAbsentKeyReadsNothingFromTheFile) {
    EXPECT_EQ(m_box.get("absent"), std::nullopt);
    EXPECT_EQ(m_disk->valueReads, 0);
}

TEST_F(LazyBoxImplTest, PuttingAPresentKeyKeepsOneEntryAndCountsOneSupersededFrame) {
    m_box.put("a", 1);
    m_box.put("a", 2);
    EXPECT_EQ(m_box.length(), 1u);
    EXPECT_EQ(m_box.impl()->deletedEntries(), 1u);
    EXPECT_EQ(m_box.get("a"), Value(2));
}

TEST_F(LazyBoxImplTest, AFailedWriteLeavesTheIndexAsItWas) {
    m_box.put("a", 1);
    std::vector<BoxEvent> events;
    m_box.impl()->notifier().listen([&](const BoxEvent& event) { events.push_back(event); });
    m_disk->failAppends = 1;
    EXPECT_THROW(m_box.putAll({{"a", 2}, {"b", 3}}), StowboxError);
    EXPECT_EQ(m_box.keys(), std::vector<Key>{"a"});
    EXPECT_EQ(m_box.get("a"), Value(1));
    EXPECT_EQ(m_box.impl()->deletedEntries(), 0u);
    EXPECT_TRUE(events.empty());
}

TEST_F(LazyBoxImplTest, AReopenedLazyBoxFindsTheNewestFrameOfEachKey) {
    m_box.putAll({{"a", 1}, {"b", 2}});
    m_box.put("a", 3);
    m_box.close();
    EXPECT_STREQ(m_engine.unregistered.back().c_str(), "settings");
    EXPECT_THROW(m_box.get("a"), StowboxError);
    LazyBox<Value> reopened(m_engine.openLazyBox("settings", m_disk));
    EXPECT_EQ(reopened.get("a"), Value(3));
    EXPECT_EQ(reopened.impl()->deletedEntries(), 1u);
}

TEST_F(LazyBoxImplTest, AWalkGivesTheNewestValueOfEachLiveKeyInKeyOrderReadingEachOnce) {
    m_box.putAll({{"c", 1}, {"a", 2}, {"b", 3}});
    m_box.put("a", 4);
    m_box.deleteKey("b");
    const auto readsBefore = m_disk->valueReads;
    std::vector<std::pair<Key, Value>> seen;
    m_box.impl()->visitValues([&](const Key& key, const Value& value) { seen.emplace_back(key, value); });
    EXPECT_EQ(seen, (std::vector<std::pair<Key, Value>>{{"a", 4}, {"c", 1}}));
    EXPECT_EQ(m_disk->valueReads - readsBefore, 2);
}

}  // namespace
}  // namespace stowbox
