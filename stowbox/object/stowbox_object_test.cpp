// Stored objects: one box and one key per instance, saving, and detaching when replaced.
#include "stowbox/object/stowbox_object.h"

#include <gtest/gtest.h>

#include <string>

#include "stowbox/box/box.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/error_message.h"
#include "stowbox/testing/test_engine.h"

namespace stowbox {
namespace {

// Checks that a Bill carries its box and key exactly while it is stored: put attaches it, while
// overwriting, deleting or clearing frees it. Refused and failed writes are checked from both
// sides, the box and its disk staying as they were and the new objects staying free. The fake
// disk's log and append count show what was really written, and messageOf compares the exact text
// of a refusal.
struct Bill final : StowboxObject {
    explicit Bill(std::string n) : number(std::move(n)) {}
    std::string number;
};

using testing::messageOf;

class StowboxObjectTest : public ::testing::Test {
protected:
    std::shared_ptr<testing::FakeDisk> m_disk = std::make_shared<testing::FakeDisk>();
    testing::TestEngine m_engine;
    // Initialised from m_disk and m_engine, so it must be declared after both. The other box gets
    // no disk, which keeps m_disk's log and counts to this box alone.
    Box<Bill> m_bills{m_engine.openBox("bills", m_disk, typeid(Bill))};
    Box<Bill> m_other{m_engine.openBox("other", nullptr, typeid(Bill))};
};

TEST_F(StowboxObjectTest, AnObjectStoredInOneBoxIsRefusedByAnother) {
    auto bill = std::make_shared<Bill>("B-1");
    m_bills.put("a", bill);
    EXPECT_EQ(messageOf([&] { m_other.put("a", bill); }),
              "The same instance of an StowboxObject cannot be stored in two different boxes.");
    EXPECT_TRUE(m_other.isEmpty());
    EXPECT_EQ(bill->box(), m_bills.impl());
}

TEST_F(StowboxObjectTest, AnObjectStoredUnderOneKeyIsRefusedUnderAnother) {
    auto bill = std::make_shared<Bill>("B-1");
    m_bills.put("a", bill);
    EXPECT_EQ(
        messageOf([&] { m_bills.put("b", bill); }),
        "The same instance of an StowboxObject cannot be stored with two different keys (\"a\" and \"b\").");
    EXPECT_EQ(m_bills.keys(), std::vector<Key>{"a"});
}

TEST_F(StowboxObjectTest, ARefusedMultiEntryWriteLeavesNothingBehind) {
    auto elsewhere = std::make_shared<Bill>("B-9");
    m_other.put("x", elsewhere);
    // Taken after the put into the other box, as the baseline that both refused writes must leave
    // unchanged.
    const int appends = m_disk->appends;
    auto fresh = std::make_shared<Bill>("B-2");
    // "first" holds a free object and would pass; the refusal comes from "second", which is stored
    // in the other box.
    EXPECT_THROW(m_bills.putAll({{"first", fresh}, {"second", elsewhere}}), StowboxError);
    // The same free object twice in one write is refused as well, before either entry lands.
    EXPECT_EQ(messageOf([&] {
                  // `fresh` is free, so checking each entry against the box finds nothing wrong;
                  // comparing the frames of the write with each other does.
                  m_bills.putAll({{"first", fresh}, {"second", fresh}});
              }),
              "The same instance of an StowboxObject cannot be stored with two different keys (\"first\" and "
              "\"second\").");
    EXPECT_TRUE(m_bills.isEmpty());
    EXPECT_EQ(m_disk->appends, appends);
    EXPECT_EQ(fresh->box(), nullptr);
}

// Two objects each stored twice in one write: the refusal names the first frame that stores an
// object again, whichever object sits lower in memory.
TEST_F(StowboxObjectTest, AWriteOfObjectsUnderTwoKeysIsRefusedAtItsFirstSuchFrame) {
    auto x = std::make_shared<Bill>("B-1");
    auto y = std::make_shared<Bill>("B-2");
    // The check sorts by address, so swapping the roles makes it meet the outer object first in
    // one pass and the inner one first in the other. Both passes must give the same answer. The
    // refusal leaves x and y free, so the second pass starts like the first.
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "as made");
        const auto& outer = swapped ? y : x;
        const auto& inner = swapped ? x : y;
        EXPECT_EQ(messageOf([&] {
                      // Frames 0 to 3: the outer object repeats at frame 3, the inner one at frame
                      // 2. The lower frame wins, so the message names "b" and "c" rather than "a"
                      // and "d".
                      m_bills.putAll({{"a", outer}, {"b", inner}, {"c", inner}, {"d", outer}});
                  }),
                  "The same instance of an StowboxObject cannot be stored with two different keys (\"b\" and "
                  "\"c\").");
        EXPECT_TRUE(m_bills.isEmpty());
    }
}

TEST_F(StowboxObjectTest, SavingWritesOneNewFrameUnderTheSameKey) {
    auto bill = std::make_shared<Bill>("B-1");
    m_bills.put(Key(7), bill);
    bill->number = "B-1a";
    // The object is already stored in this box under this key, the one case in which checkStorable
    // accepts an attached object.
    bill->save();
    EXPECT_EQ(m_disk->log.size(), 2u);
    EXPECT_EQ(m_disk->log.back().key, Key(7));
    // The frame of the first put is superseded by the one save() appended.
    EXPECT_EQ(m_bills.impl()->keystore().deletedEntries(), 1u);
    EXPECT_EQ(m_bills.get(Key(7)), bill);
    EXPECT_EQ(bill->key(), Key(7)) << "saving itself does not detach the object";
}

TEST_F(StowboxObjectTest, SavingAFreeObjectFails) {
    EXPECT_EQ(messageOf([&] { std::make_shared<Bill>("B-1")->save(); }),
              "This object is currently not in a box.");
}

TEST_F(StowboxObjectTest, OverwritingWithACopyDetachesTheOldObject) {
    auto bill = std::make_shared<Bill>("B-1");
    m_bills.put("a", bill);
    // The copy constructor takes over Bill's own fields but not the box, key or list links.
    auto copy = std::make_shared<Bill>(*bill);
    EXPECT_EQ(copy->box(), nullptr) << "a copy belongs to no box";
    m_bills.put("a", copy);
    EXPECT_EQ(messageOf([&] { bill->save(); }), "This object is currently not in a box.");
    EXPECT_FALSE(bill->key().has_value());
    EXPECT_EQ(copy->key(), Key("a"));
}

TEST_F(StowboxObjectTest, DeletingOrClearingDetachesTheObjects) {
    auto a = std::make_shared<Bill>("B-1");
    auto b = std::make_shared<Bill>("B-2");
    m_bills.putAll({{"a", a}, {"b", b}});
    m_bills.deleteKey("a");
    EXPECT_EQ(a->box(), nullptr);
    m_bills.clear();
    EXPECT_EQ(b->box(), nullptr);
    // Had clear() left `b` attached, this put would be refused for two different boxes.
    m_other.put("b", b);  // free again, so another box takes it
    EXPECT_EQ(b->box(), m_other.impl());
}

TEST_F(StowboxObjectTest, AFailedOverwriteLeavesTheOldObjectStoredAndTheNewOneFree) {
    auto bill = std::make_shared<Bill>("B-1");
    m_bills.put("a", bill);
    auto replacement = std::make_shared<Bill>("B-2");
    // Makes the overwrite's append fail, so the old object must not be detached before the write
    // has succeeded.
    m_disk->failAppends = 1;
    EXPECT_THROW(m_bills.put("a", replacement), StowboxError);
    EXPECT_EQ(m_bills.get("a"), bill);
    EXPECT_EQ(bill->key(), Key("a"));
    EXPECT_EQ(replacement->box(), nullptr);
    // The old object can still save itself. The log then holds two frames, from the first put and
    // this save, and none from the failed overwrite.
    bill->save();
    EXPECT_EQ(m_disk->log.size(), 2u);
}

TEST_F(StowboxObjectTest, ATypedBoxGivesNullForAValueOfAnotherClass) {
    // Goes through the untyped box, since the typed one takes Bill objects.
    m_bills.impl()->put("text", Value("not a bill"));
    EXPECT_EQ(m_bills.get("text"), nullptr);
    EXPECT_EQ(m_bills.get("absent"), nullptr);
    // get() gives null both for a wrong class and for an absent key; containsKey() tells them
    // apart.
    EXPECT_TRUE(m_bills.containsKey("text"));
}

TEST_F(StowboxObjectTest, ALazyBoxAttachesTheObjectsItReads) {
    auto disk = std::make_shared<testing::FakeDisk>();
    // The frame is laid on the disk before the box opens and the object is never put, so its box
    // and key can only come from the read.
    Frame stored = Frame::valueFrame("a", std::make_shared<Bill>("B-1"), 20);
    stored.offset = 0;
    disk->log.push_back(stored);
    LazyBox<Bill> lazy(m_engine.openLazyBox("lazy", disk, typeid(Bill)));
    const std::shared_ptr<Bill> read = lazy.get("a");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->key(), Key("a"));
    EXPECT_EQ(read->box(), lazy.impl());
}

}  // namespace
}  // namespace stowbox
