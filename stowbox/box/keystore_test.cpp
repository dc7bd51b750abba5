// The key index: the one-pass load against inserting in turn, and undoing writes that overlap.
#include "stowbox/box/keystore.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "stowbox/box/change_notifier.h"
#include "stowbox/object/stowbox_object.h"
#include "stowbox/testing/test_engine.h"

namespace stowbox {
namespace {

// Each test builds its own Keystore over this box. The box is held by a shared_ptr because loading
// frames and attaching stored objects call shared_from_this on it.
class KeystoreTest : public ::testing::Test {
protected:
    testing::TestEngine m_engine;
    std::shared_ptr<BoxImpl> m_box = m_engine.openBox("box");
    ChangeNotifier m_notifier;
};

// Keys of the shapes a load sorts apart: integers; texts that share their first 8 bytes, or far
// more (the settings' change stamps), of many lengths; texts that differ only in a zero byte or in
// a character of two, three or four bytes at the end of a run of 8.
Key keyOf(int k) {
    if (k < 40) return Key(k);
    if (k < 80) return Key("customer-" + std::to_string(k));
    // The prefix is 18 bytes, so from six a's on the digits lie past the 24 bytes that loadFrames
    // caches. Keys 84 and 97 both get six (84 % 13 = 97 % 13 = 6): their cached words are equal
    // and only the whole keys tell them apart.
    if (k < 120) return Key("sync_updated_bill_" + std::string(std::size_t(k % 13), 'a') + std::to_string(k));
    // The length is given for "x\0" because a plain literal would end at the zero byte. Padded
    // with zeros, it and "x" have equal cached words, so the load must fall back on the texts
    // themselves.
    static const std::string kOdd[] = {"x", std::string("x\0", 2), "sync_updated_", "sync_upd", "sync_upd\xC3\xA9",
                                       "sync_upd\xEE\x80\x80", "sync_upd\xF0\x9D\x84\x9E",
                                       "sync_updated_bill_\xF0\x9D\x84\x9E"};
    return Key(kOdd[std::size_t(k - 120) % 8]);
}

std::vector<Frame> randomLog(std::mt19937& random, bool lazy) {
    std::vector<Frame> log;
    std::int64_t offset = 0;
    // 3000 frames over 128 keys give each key some 23 on average, so most frames are superseded.
    // Deletions also fall on keys that are absent at that point, which must not count as
    // superseding anything.
    for (int i = 0; i < 3000; ++i) {
        const Key key = keyOf(std::uniform_int_distribution<int>(0, 127)(random));
        const bool deleted = std::uniform_int_distribution<int>(0, 3)(random) == 0;
        Frame frame = deleted ? Frame::deletedFrame(key, 11)
                              : (lazy ? Frame::lazyFrame(key, 20, offset) : Frame::valueFrame(key, i, 20));
        // Running offsets make each frame's place unique in the log: a value, a deletion and a
        // value lie at 0, 20 and 31. The comparison can then tell which of a key's frames an index
        // kept.
        frame.offset = offset;
        offset += *frame.length;
        log.push_back(std::move(frame));
    }
    return log;
}

TEST_F(KeystoreTest, LoadingAFileGivesWhatInsertingItsFramesInTurnGives) {
    // The log differs on every run. To repeat a failure, put the traced seed in place of
    // random_device and run both passes, since the second goes on with the generator where the
    // first left it.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "lazy frames" : "values");
        const std::vector<Frame> log = randomLog(random, lazy);
        Keystore loaded(*m_box, m_notifier);
        loaded.loadFrames(log, lazy);
        Keystore inserted(*m_box, m_notifier);
        // Events are off because the load sends none.
        for (const Frame& frame : log) inserted.insert(frame, lazy, /*notify=*/false);

        EXPECT_EQ(loaded.getKeys(), inserted.getKeys());
        EXPECT_EQ(loaded.deletedEntries(), inserted.deletedEntries());
        const std::vector<const Frame*> a = std::as_const(loaded).frames();
        const std::vector<const Frame*> b = std::as_const(inserted).frames();
        // An assertion, not an expectation: the loop below indexes both lists by the length of the
        // first.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(*a[i], *b[i]);
            EXPECT_EQ(a[i]->offset, b[i]->offset);
            EXPECT_EQ(a[i]->lazy, lazy);
        }
    }
}

// Note is a record but no stored object, so the load has to pass over it; only a Bill can be
// attached to a box.
struct Note final : Record {};
struct Bill final : StowboxObject {};

TEST_F(KeystoreTest, LoadingAttachesTheStoredObjectsAmongOtherValues) {
    const auto first = std::make_shared<Bill>();
    const auto superseded = std::make_shared<Bill>();
    const auto last = std::make_shared<Bill>();
    // Records of different classes in turn, so that the class of one frame says nothing of the next.
    std::vector<Frame> log = {
        Frame::valueFrame("a", first),      Frame::valueFrame("b", std::make_shared<Note>()),
        Frame::valueFrame("c", superseded), Frame::valueFrame("d", "text"),
        Frame::valueFrame("c", last),       Frame::valueFrame("e", std::make_shared<Note>())};
    Keystore keystore(*m_box, m_notifier);
    keystore.loadFrames(log, false);
    EXPECT_EQ(first->key(), Key("a"));
    EXPECT_EQ(first->box(), m_box);
    EXPECT_EQ(last->key(), Key("c"));
    // The load attaches only a key's newest frame. The first "c" loses its value without ever
    // being attached, and it is the one superseded frame among the six.
    EXPECT_EQ(superseded->box(), nullptr);
    EXPECT_EQ(keystore.deletedEntries(), 1u);
}

enum class Second { Put, Delete };

// One row is a starting value, two writes of the same key and how each ends, with the value the
// key must hold afterwards, or none when it must be absent.
struct Overlap {
    const char* name;
    std::optional<int> before;  // the key's value before both writes
    Second second;              // the first write always puts 1; the second puts 2 or deletes
    bool firstFails;
    bool secondFails;
    std::optional<int> after;
};

// Two writes of one key outstanding at once end oldest first; what each failure restores
// depends on whether the other write still covers the key.
const Overlap kOverlaps[] = {
    {"new key, first fails, second lands", {}, Second::Put, true, false, 2},
    {"new key, both fail", {}, Second::Put, true, true, {}},
    {"new key, first lands, second fails", {}, Second::Put, false, true, 1},
    {"overwrite, first fails, second lands", 0, Second::Put, true, false, 2},
    {"overwrite, both fail", 0, Second::Put, true, true, 0},
    {"overwrite, first lands, second fails", 0, Second::Put, false, true, 1},
    {"new key then delete, first fails, delete lands", {}, Second::Delete, true, false, {}},
    {"new key then delete, both fail", {}, Second::Delete, true, true, {}},
    {"overwrite then delete, first fails, delete lands", 0, Second::Delete, true, false, {}},
    {"overwrite then delete, both fail", 0, Second::Delete, true, true, 0},
    {"overwrite then delete, first lands, delete fails", 0, Second::Delete, false, true, 1},
};

// In "overwrite, both fail", the first write displaces 0 and the second displaces 1. Cancelling
// the first hands its 0 to the second and leaves 2 in the index; cancelling the second then
// restores 0. For a new key the first hands over nothing, so the second cancel leaves the key
// absent.
TEST_F(KeystoreTest, OverlappingWritesOfOneKeyRestoreWhatTheSurvivingWriteLeaves) {
    for (const Overlap& overlap : kOverlaps) {
        SCOPED_TRACE(overlap.name);
        Keystore keystore(*m_box, m_notifier);
        const Key key("k");
        // Inserted outside a transaction, so only the two writes below are ever pending.
        if (overlap.before) keystore.insert(Frame::valueFrame(key, *overlap.before), false, false);
        std::vector<Frame> first{Frame::valueFrame(key, 1)};
        std::vector<Frame> second{overlap.second == Second::Put ? Frame::valueFrame(key, 2)
                                                                : Frame::deletedFrame(key)};
        // Both writes begin before either ends; otherwise the second would not find the first
        // still pending.
        ASSERT_TRUE(keystore.beginTransaction(first));
        ASSERT_TRUE(keystore.beginTransaction(second));

        // Commit and cancel both act on the oldest transaction, so this line ends the first write
        // and the next line the second.
        overlap.firstFails ? keystore.cancelTransaction() : keystore.commitTransaction();
        overlap.secondFails ? keystore.cancelTransaction() : keystore.commitTransaction();

        const Frame* frame = keystore.get(key);
        ASSERT_EQ(frame != nullptr, overlap.after.has_value());
        if (frame) {
            EXPECT_EQ(frame->value, Value(*overlap.after));
        }
        EXPECT_EQ(keystore.pendingTransactions(), 0u);
    }
}

// No later write covers "a", so cancelling takes it out of the index, and the commit that follows
// must meet the transaction of "b".
TEST_F(KeystoreTest, AFailedWriteLeavesTheKeysOfALaterWriteAlone) {
    Keystore keystore(*m_box, m_notifier);
    std::vector<Frame> first{Frame::valueFrame("a", 1)};
    std::vector<Frame> second{Frame::valueFrame("b", 2)};
    ASSERT_TRUE(keystore.beginTransaction(first));
    ASSERT_TRUE(keystore.beginTransaction(second));
    keystore.cancelTransaction();
    keystore.commitTransaction();
    EXPECT_EQ(keystore.getKeys(), std::vector<Key>{"b"});
}

// Frames as an append placed them: one after another from `offset`, each 10 bytes.
void placeFrom(std::vector<Frame>& frames, std::int64_t offset) {
    for (Frame& frame : frames) {
        frame.offset = offset;
        frame.length = 10;
        offset += 10;
    }
}

TEST_F(KeystoreTest, EachWritePlacesAndUndoesOnlyItsOwnKeys) {
    Keystore keystore(*m_box, m_notifier);
    // "a" comes twice, so its index frame takes the place of the third frame, 20, not that of the
    // first, 0. "b" lies at 10.
    std::vector<Frame> first{Frame::valueFrame("a", 1), Frame::valueFrame("b", 1), Frame::valueFrame("a", 2)};
    ASSERT_TRUE(keystore.beginTransaction(first));
    placeFrom(first, 0);
    keystore.placeWritten(first);
    keystore.commitTransaction();

    std::vector<Frame> second{Frame::valueFrame("c", 3)};
    ASSERT_TRUE(keystore.beginTransaction(second));
    placeFrom(second, 30);
    keystore.placeWritten(second);
    keystore.commitTransaction();

    // One overwrite and one deletion in the same write: undoing must bring back both displaced
    // frames with their places, not the pending marks.
    std::vector<Frame> failed{Frame::valueFrame("b", 4), Frame::deletedFrame("c")};
    ASSERT_TRUE(keystore.beginTransaction(failed));
    keystore.cancelTransaction();

    // A write that changes nothing must not queue a transaction, or the placement and commit of
    // the next write would act on the wrong one.
    std::vector<Frame> nothing{Frame::deletedFrame("absent")};
    EXPECT_FALSE(keystore.beginTransaction(nothing));
    std::vector<Frame> last{Frame::deletedFrame("a")};
    ASSERT_TRUE(keystore.beginTransaction(last));
    placeFrom(last, 40);
    // The write's only key has no frame left in the index, so placing has nothing to fill in and
    // must skip it.
    keystore.placeWritten(last);
    keystore.commitTransaction();

    struct Expected {
        const char* key;
        int value;
        std::int64_t offset;
    };
    for (const Expected& expected : {Expected{"b", 1, 10}, Expected{"c", 3, 30}}) {
        SCOPED_TRACE(expected.key);
        const Frame* frame = keystore.get(Key(expected.key));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->value, Value(expected.value));
        EXPECT_EQ(frame->offset, expected.offset);
        EXPECT_EQ(frame->length, 10u);
    }
    EXPECT_EQ(keystore.get(Key("a")), nullptr);
    EXPECT_EQ(keystore.pendingTransactions(), 0u);
}

TEST_F(KeystoreTest, AWriteThatDeletesOnlyAbsentKeysQueuesNothing) {
    Keystore keystore(*m_box, m_notifier);
    std::vector<Frame> deletion{Frame::deletedFrame("absent")};
    EXPECT_FALSE(keystore.beginTransaction(deletion));
    EXPECT_EQ(keystore.pendingTransactions(), 0u);
    EXPECT_EQ(keystore.deletedEntries(), 0u);
}

}  // namespace
}  // namespace stowbox
