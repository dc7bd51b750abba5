// A lazy box keeps keys and places only and reads values from its file.
#include "stowbox/box/lazy_box_impl.h"

#include <gtest/gtest.h>

#include "stowbox/box/box.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/test_engine.h"

namespace stowbox {
namespace {

class LazyBoxImplTest : public ::testing::Test {
protected:
    std::shared_ptr<testing::FakeDisk> m_disk = std::make_shared<testing::FakeDisk>();
    testing::TestEngine m_engine;
    LazyBox<Value> m_box{m_engine.openLazyBox("Settings", m_disk)};
};

TEST_F(LazyBoxImplTest, KeepsOnlyPlacesInMemoryAndReadsValuesFromTheFile) {
    m_box.putAll({{"b", "two"}, {"a", "one"}});
    EXPECT_EQ(m_box.impl()->place("a"), (KeyPlace{m_disk->log[1].offset, *m_disk->log[1].length}));
    EXPECT_EQ(m_disk->valueReads, 0);
    EXPECT_EQ(m_box.get("a"), Value("one"));
    EXPECT_EQ(m_disk->valueReads, 1);
    EXPECT_EQ(m_box.keys(), (std::vector<Key>{"a", "b"}));
    EXPECT_TRUE(m_box.lazy());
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
