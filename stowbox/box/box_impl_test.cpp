// A normal box over an in-memory file: counting, compaction, rollback of failed writes, closing.
#include "stowbox/box/box_impl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stowbox/box/box.h"
#include "stowbox/box/compaction_hold.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/test_engine.h"

namespace stowbox {
namespace {

// Runs a normal box over a FakeDisk that logs frames and can be told to fail an encode or an
// append. SetUp records the box's events, and putKeys and overwrite build up live and superseded
// frames in single appends. The tests then compare the index, the log, the events and the
// superseded count, above all after a failed write, which must leave the stored keys and values as
// they were.
class BoxImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_box->notifier().listen([this](const BoxEvent& event) { m_events.push_back(event); });
    }

    // Live keys 0..n-1, written in one append.
    void putKeys(int n) {
        BoxBaseImpl::Entries entries;
        // Piecewise construction builds the Key and the Value straight from the int inside the
        // vector.
        for (int i = 0; i < n; ++i)
            entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(i),
                                 std::forward_as_tuple(i));
        m_box->putAll(std::move(entries));
    }
    // `times` superseding frames in one append: the first keys overwritten, in turn.
    void overwrite(int keys, int times) {
        BoxBaseImpl::Entries entries;
        // i % keys goes round the live keys: overwrite(2, 3) writes keys 0, 1, 0 with values 0,
        // -1, -2. Each frame supersedes one, provided the keys were put before.
        for (int i = 0; i < times; ++i)
            entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(i % keys),
                                 std::forward_as_tuple(-i));
        m_box->putAll(std::move(entries));
    }

    // Shared with the box, so a test can inspect the log after the box has closed or open another
    // box over the same frames.
    std::shared_ptr<testing::FakeDisk> m_disk = std::make_shared<testing::FakeDisk>();
    // Declared ahead of m_box, whose initializer calls openBox, and so destroyed after it: a box
    // keeps a reference to its engine.
    testing::TestEngine m_engine;
    std::shared_ptr<BoxImpl> m_box = m_engine.openBox("Bills", m_disk);
    std::vector<BoxEvent> m_events;
};

TEST_F(BoxImplTest, IntegerKeysListBeforeTextKeysEachInTheirOrder) {
    Box<Value> box(m_box);
    // Integers sort by value, so 2 comes before 10, while text sorts by character, so "10" comes
    // before "2".
    box.putAll({{"2", "b"}, {Key(10), "c"}, {"10", "d"}, {Key(2), "a"}});
    EXPECT_EQ(box.keys(), (std::vector<Key>{Key(2), Key(10), "10", "2"}));
    EXPECT_EQ(box.values(), (std::vector<Value>{"a", "c", "d", "b"}));
    const auto map = box.toMap();
    EXPECT_EQ(map.begin()->first, Key(2));
    EXPECT_EQ(m_box->name(), "bills");
}

TEST_F(BoxImplTest, OverwritingKeepsTheKeysPlaceAndCountsOneSupersededFrame) {
    m_box->putAll({{"a", 1}, {"b", 2}, {"c", 3}});
    m_box->put("b", 20);
    EXPECT_EQ(m_box->keys(), (std::vector<Key>{"a", "b", "c"}));
    EXPECT_EQ(*m_box->get("b"), Value(20));
    EXPECT_EQ(m_box->keystore().deletedEntries(), 1u);
    // Three frames from the first append and one from the overwrite: the old frame of "b" stays in
    // the log until a compaction.
    EXPECT_EQ(m_disk->log.size(), 4u);
    // The index holds the frame's place in the file once its append is done.
    EXPECT_EQ(m_box->keystore().get("b")->offset, m_disk->log.back().offset);
}

TEST_F(BoxImplTest, DeletingAbsentKeysWritesAndCountsNothing) {
    m_box->put("a", 1);
    const int appends = m_disk->appends;
    m_box->deleteKey("absent");
    m_box->deleteAll({"x", "y"});
    EXPECT_EQ(m_disk->appends, appends);
    EXPECT_EQ(m_box->keystore().deletedEntries(), 0u);

    m_box->deleteAll({"a", "x"});
    EXPECT_EQ(m_disk->appends, appends + 1);
    // The expected frame takes its length from the log, so the comparison does not depend on the
    // encoded size.
    EXPECT_EQ(m_disk->log.back(), Frame::deletedFrame("a", m_disk->log.back().length));
    EXPECT_TRUE(m_box->isEmpty());
    // The put of "a" counts as superseded; the delete frame itself does not.
    EXPECT_EQ(m_box->keystore().deletedEntries(), 1u);
}

// One case: the live keys, the superseded frames, and whether the write that reaches these numbers
// should compact.
struct Threshold {
    int live;
    int superseded;
    bool compacts;
};

TEST_F(BoxImplTest, CompactsAfterAWriteOnlyAboveSixtySupersededFramesAndFifteenPercent) {
    // 61/406 is above 0.15, 61/407 below; 60 never compacts, however few the live keys.
    for (const Threshold& t : {Threshold{406, 61, true}, Threshold{407, 61, false}, Threshold{1, 60, false},
                               Threshold{1, 61, true}}) {
        SCOPED_TRACE(std::to_string(t.superseded) + "/" + std::to_string(t.live));
        // Empties the index and its superseded count, so each case starts from zero on the same
        // box.
        m_box->clear();
        m_disk->compactions = 0;
        putKeys(t.live);
        overwrite(t.live, t.superseded);
        EXPECT_EQ(m_disk->compactions, t.compacts ? 1 : 0);
        EXPECT_EQ(m_box->keystore().deletedEntries(), t.compacts ? 0u : std::size_t(t.superseded));
        EXPECT_EQ(m_box->length(), std::size_t(t.live));
    }
}

TEST_F(BoxImplTest, ACompactionCalledForWhileHoldsStandRunsWhenTheLastGoes) {
    std::shared_ptr<BoxImpl> closing = m_engine.openBox("Closing", std::make_shared<testing::FakeDisk>());
    {
        CompactionHold outer;
        {
            CompactionHold inner;
            putKeys(1);
            overwrite(1, 61);
            overwrite(1, 1);  // asks again
            // This box asks for a compaction too, as its 61st overwrite takes it past 60, but
            // closes before the holds end. Compacting a closed box throws, so the last hold has to
            // pass it over.
            closing->putAll({{Key(0), Value(0)}});
            for (int i = 0; i < 61; ++i) closing->putAll({{Key(0), Value(i)}});
            closing->close();
        }
        EXPECT_EQ(m_disk->compactions, 0) << "an inner hold's end compacted";
        // 61 from the first overwrite and 1 from the second, both still waiting for the outer
        // hold.
        EXPECT_EQ(m_box->keystore().deletedEntries(), 62u);
    }
    // Two writes asked while the holds stood, yet the box is compacted once.
    EXPECT_EQ(m_disk->compactions, 1);
    EXPECT_EQ(m_box->keystore().deletedEntries(), 0u);
    // The last write was overwrite(1, 1), whose only value is -0, so 0 is expected and not the -60
    // that ended the batch before.
    EXPECT_EQ(*m_box->get(Key(0)), Value(0));
    EXPECT_FALSE(CompactionHold::held());

    overwrite(1, 61);
    EXPECT_EQ(m_disk->compactions, 2) << "writes after the holds compact as before";
}

TEST_F(BoxImplTest, DeletingEveryKeyPastSixtySupersededFramesCompactsTheEmptyBox) {
    putKeys(61);
    std::vector<Key> keys = m_box->keys();
    // Each deletion supersedes one put, which makes 61, one past the limit, with no live key left.
    // The rewrite copies live frames only, so the delete frames go too and the log ends empty.
    m_box->deleteAll(keys);
    EXPECT_EQ(m_disk->compactions, 1);
    EXPECT_TRUE(m_disk->log.empty());
}

TEST_F(BoxImplTest, AFailedWriteOfANewKeyTakesItOutAgainWithADeletionEvent) {
    m_disk->failAppends = 1;
    EXPECT_THROW(m_box->put("n", 1), StowboxError);
    EXPECT_FALSE(m_box->containsKey("n"));
    // The index announces the value before the append is tried, so listeners need a second event
    // to take it back.
    EXPECT_EQ(m_events, (std::vector<BoxEvent>{{"n", Value(1)}, {"n", std::nullopt}}));
    EXPECT_EQ(m_box->keystore().pendingTransactions(), 0u);

    // The one failure was spent on the first put, so this one goes through and its frame is the
    // only one in the log.
    m_box->put("n", 2);
    EXPECT_EQ(*m_box->get("n"), Value(2));
    EXPECT_EQ(m_disk->log.size(), 1u);
}

TEST_F(BoxImplTest, AFailedOverwriteRestoresThePreviousValue) {
    m_box->putAll({{"k", 1}, {"other", 5}});
    m_events.clear();
    m_disk->failAppends = 1;
    EXPECT_THROW(m_box->putAll({{"k", 2}, {"new", 3}}), StowboxError);
    EXPECT_EQ(*m_box->get("k"), Value(1));
    EXPECT_EQ(m_box->keys(), (std::vector<Key>{"k", "other"}));
    // Both new values are announced first; the undo then sends the old value for "k" and a
    // deletion for "new", which had none.
    EXPECT_EQ(m_events, (std::vector<BoxEvent>{
                            {"k", Value(2)}, {"new", Value(3)}, {"k", Value(1)}, {"new", std::nullopt}}));
    EXPECT_EQ(m_disk->compactions, 0);
}

// A key met twice in one write once took its own first frame for what to restore, so a failed
// write left a key behind that had never been stored.
TEST_F(BoxImplTest, AFailedWriteThatTouchesAKeyTwiceRestoresWhatItHeldBefore) {
    // `before` is what the key held ahead of the failed write, empty when it was not stored.
    struct Twice {
        const char* name;
        std::optional<int> before;
        bool thenDelete;
    };
    const Twice kCases[] = {
        {"new key put twice", {}, false},
        {"new key put, then deleted", {}, true},
        {"present key put twice", 7, false},
        {"present key put, then deleted", 7, true},
    };
    for (const Twice& c : kCases) {
        SCOPED_TRACE(c.name);
        auto disk = std::make_shared<testing::FakeDisk>();
        std::shared_ptr<BoxImpl> box = m_engine.openBox("twice", disk);
        if (c.before) box->put("k", *c.before);
        disk->failAppends = 1;
        if (c.thenDelete)
            EXPECT_THROW(box->putAllAndDelete({{"k", 1}}, {"k"}), StowboxError);
        else
            EXPECT_THROW(box->putAll({{"k", 1}, {"k", 2}}), StowboxError);
        // ASSERT rather than EXPECT, since get returns nullptr for an absent key and the check
        // below dereferences it.
        ASSERT_EQ(box->containsKey("k"), c.before.has_value());
        if (c.before) {
            EXPECT_EQ(*box->get("k"), Value(*c.before));
        }
        EXPECT_EQ(box->keystore().pendingTransactions(), 0u);
        // Closing unregisters the name "twice", which the next round opens again over a disk of
        // its own.
        box->close();
    }
}

TEST_F(BoxImplTest, AKeyWrittenTwiceInOneWriteIsPlacedAtItsLastFrame) {
    m_box->putAll({{"k", 1}, {"other", 5}, {"k", 2}});
    // The append logs "k", "other", "k": the index must point at the third frame for "k", and at
    // log[1] for "other".
    const Frame* indexed = m_box->keystore().get("k");
    EXPECT_EQ(indexed->value, Value(2));
    EXPECT_EQ(indexed->offset, m_disk->log.back().offset);
    EXPECT_EQ(indexed->length, m_disk->log.back().length);
    EXPECT_EQ(m_box->keystore().get("other")->offset, m_disk->log[1].offset);
}

TEST_F(BoxImplTest, PutsAndDeletesOfOneWriteReachTheFileTogetherOrNotAtAll) {
    m_box->putAll({{"journal", 1}, {"old", 2}});
    m_disk->failAppends = 1;
    EXPECT_THROW(m_box->putAllAndDelete({{"stamp", 3}}, {"journal"}), StowboxError);
    // Neither half shows: "stamp" was not kept and "journal" was not removed.
    EXPECT_EQ(m_box->keys(), (std::vector<Key>{"journal", "old"}));

    // A key put and deleted in one write ends deleted; an absent key writes nothing.
    m_box->putAllAndDelete({{"stamp", 3}, {"new", 4}}, {"journal", "absent", "new"});
    EXPECT_EQ(m_box->keys(), (std::vector<Key>{"old", "stamp"}));
    // The first write logged 2 frames. The last adds 4: puts of "stamp" and "new", then deletes of
    // "journal" and "new"; "absent" adds none.
    EXPECT_EQ(m_disk->log.size(), 2u + 4u);
}

TEST_F(BoxImplTest, AValueTheBackendCannotEncodeChangesNothing) {
    m_box->put("k", 1);
    m_events.clear();
    m_disk->failEncodes = 1;
    EXPECT_THROW(m_box->putAll({{"k", 2}, {"new", 3}}), StowboxError);
    EXPECT_EQ(*m_box->get("k"), Value(1));
    EXPECT_FALSE(m_box->containsKey("new"));
    // Encoding comes before the index transaction, so nothing was announced, unlike a failed
    // append, which sends the new value and then its undo.
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(m_box->keystore().deletedEntries(), 0u);
}

TEST_F(BoxImplTest, ClearReturnsTheEntriesRemovedAndLeavesTheBoxOpenAndEmpty) {
    putKeys(5);
    m_box->put(Key(1), 10);
    m_events.clear();
    // Six frames were written, but key 1 was put twice: clear counts the five entries, not the
    // frames.
    EXPECT_EQ(m_box->clear(), 5u);
    EXPECT_TRUE(m_box->isOpen());
    EXPECT_TRUE(m_box->isEmpty());
    EXPECT_EQ(m_box->keystore().deletedEntries(), 0u);
    EXPECT_EQ(m_events.size(), 5u);
    m_box->put("next", 1);
    // The file was emptied as well, so the next frame starts at offset 0.
    EXPECT_EQ(m_disk->log.front().offset, 0);
}

TEST_F(BoxImplTest, AClosedBoxRefusesOperationsButClosesAgainQuietly) {
    putKeys(2);
    m_box->close();
    EXPECT_TRUE(m_disk->closed);
    // The registry is told the lower-cased name, though the box was opened as "Bills".
    EXPECT_EQ(m_engine.unregistered, std::vector<std::string>{"bills"});
    EXPECT_FALSE(m_box->isOpen());
    const std::vector<std::function<void()>> refused = {
        [&] { m_box->get(Key(0)); }, [&] { m_box->put("a", 1); },  [&] { m_box->keys(); },
        [&] { m_box->length(); },    [&] { m_box->deleteKey(0); }, [&] { m_box->clear(); },
        [&] { m_box->compact(); },   [&] { m_box->values(); },     [&] { m_box->containsKey(0); },
    };
    for (const auto& operation : refused) {
        try {
            operation();
            // Reached only when the operation did not throw.
            ADD_FAILURE() << "a closed box took an operation";
        } catch (const StowboxError& error) {
            EXPECT_STREQ(error.what(), "Box has already been closed.");
        }
    }
    m_box->close();
    m_box->flush();
    EXPECT_EQ(m_box->toMap().size(), 2u);
    // The second close must not unregister again, because the registry goes by name and the name
    // may by then belong to a box opened later.
    EXPECT_EQ(m_engine.unregistered.size(), 1u);
}

TEST_F(BoxImplTest, DeleteFromDiskForgetsTheBoxAndDeletesItsFileEvenWhenClosed) {
    m_box->put("a", 1);
    m_box->deleteFromDisk();
    EXPECT_FALSE(m_box->isOpen());
    EXPECT_TRUE(m_disk->deleted);
    EXPECT_EQ(m_engine.unregistered, std::vector<std::string>{"bills"});

    auto disk = std::make_shared<testing::FakeDisk>();
    auto closed = m_engine.openBox("other", disk);
    closed->put("a", 1);
    closed->close();
    // The box has already left the registry, so this call has only the file to delete.
    closed->deleteFromDisk();
    EXPECT_TRUE(disk->deleted);
}

TEST_F(BoxImplTest, AReopenedBoxHasTheValuesAndTheSupersededCountOfItsFile) {
    m_box->putAll({{"a", 1}, {"b", 2}});
    m_box->put("a", 3);
    m_box->deleteKey("b");
    m_box->close();
    auto reopened = m_engine.openBox("bills", m_disk);
    EXPECT_EQ(reopened->keys(), std::vector<Key>{"a"});
    EXPECT_EQ(*reopened->get("a"), Value(3));
    // The count is worked out again from the four logged frames: the first "a" was replaced and
    // "b" was deleted, which makes 2.
    EXPECT_EQ(reopened->keystore().deletedEntries(), 2u);
}

}  // namespace
}  // namespace stowbox
