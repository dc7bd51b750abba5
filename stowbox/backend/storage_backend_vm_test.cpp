// The backend of an open box: recovery that keeps what it cuts, undone appends, sticky sync
// errors, value reads, compaction, clearing and deletion.
#include "stowbox/backend/storage_backend_vm.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "stowbox/io/buffered_file_reader.h"

#include "stowbox/stowbox_error.h"
#include "stowbox/testing/backend_fixture.h"
#include "stowbox/testing/value_printers.h"

namespace stowbox {
namespace {

// Drives an open box against a temporary folder and compares the bytes of its log with what
// recovery, appends, syncs, compaction and deletion should leave there. Damage is made in two
// ways: a test rewrites the log itself through the folder, or arms a fault in the file system that
// strikes the nth operation of a kind. Many tests then reopen the box, since a reopen shows what
// reached the file rather than what the box holds in memory. A box must be closed before its files
// are opened again, because an open box holds their lock. Tests that loop over lazy and normal
// boxes expect the same result from both.
class StorageBackendVmTest : public BackendFixture {
protected:
    // Writes a, b and c in three appends and closes; returns where each frame ends.
    std::vector<std::size_t> writeThree(std::shared_ptr<StowboxCipher> cipher = nullptr) {
        auto box = openBox(cipher);
        std::vector<std::size_t> ends;
        for (const char* key : {"a", "b", "c"}) {
            box->put(key, std::string(40, key[0]));
            // Taken after each put, the log's size is both the end of that key's frame and the
            // start of the next: b lies from ends[0] to ends[1], and ends[2] is the whole length.
            ends.push_back(logBytes().size());
        }
        // Lets go of the lock, so that a caller can damage the log and open it again.
        box->close();
        return ends;
    }

    // Compares the whole message, not a part of it. An exception that is not a StowboxError passes
    // through and fails the test by itself, while an action that raises nothing is recorded as a
    // failure and the test goes on.
    void expectMessage(const std::function<void()>& action, const std::string& message) {
        try {
            action();
            ADD_FAILURE() << "nothing was raised, expected: " << message;
        } catch (const StowboxError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
};

TEST_F(StorageBackendVmTest, ATornLastFrameIsKeptAsideThenCutOff) {
    const std::vector<std::size_t> ends = writeThree();
    const Bytes whole = logBytes();
    struct Cut {
        const char* name;
        std::size_t size;
    };
    // Each size lies after ends[1] and before ends[2], so b is the last whole frame in all three
    // cases and the expected cut is at ends[1].
    const Cut cuts[] = {
        {"last CRC byte missing", whole.size() - 1},
        {"half the last frame", (ends[1] + ends[2]) / 2},
        {"only 2 bytes of its length", ends[1] + 2},
    };
    for (const bool lazy : {false, true}) {
        for (const Cut& cut : cuts) {
            SCOPED_TRACE(std::string(cut.name) + (lazy ? ", lazy" : ""));
            // Starts again from the undamaged bytes, which also drops the d that the pass before
            // appended.
            TempFolder::writeBytes(logPath(), Bytes(whole.begin(), whole.begin() + cut.size));
            ::testing::internal::CaptureStderr();
            auto box = openAnyBox(lazy);
            EXPECT_NE(::testing::internal::GetCapturedStderr().find("Recovering corrupted box."),
                      std::string::npos);

            EXPECT_EQ(box->keys(), (std::vector<Key>{"a", "b"}));
            EXPECT_EQ(valueOf(*box, "b"), Value(std::string(40, 'b')));
            // The log ends where b ends, and the cut file below holds just the torn bytes: for the
            // third cut, the 2 bytes after ends[1].
            EXPECT_EQ(logBytes(), Bytes(whole.begin(), whole.begin() + ends[1]));
            EXPECT_EQ(TempFolder::readBytes(cutPath()),
                      Bytes(whole.begin() + ends[1], whole.begin() + cut.size));

            box->put("d", 4);
            // The new frame begins where the cut was made. A write offset left at the torn length
            // would put d behind a gap.
            EXPECT_EQ(placeOf(*box, "d").offset, static_cast<std::int64_t>(ends[1]));
            box->close();
            // A cut file takes the first free name from the clock's time on, so with this one left
            // in place the next pass would cut into a later name and cutPath() would show stale
            // bytes.
            m_fs->remove(cutPath());
        }
    }
}

TEST_F(StorageBackendVmTest, DamageInTheMiddleKeepsEveryLaterByteAside) {
    const std::vector<std::size_t> ends = writeThree();
    Bytes damaged = logBytes();
    // One bit changes six bytes before the end of b's frame, inside or after its 40-character
    // value. The length at the frame's start stays right, so only the check of the frame's content
    // can find the damage.
    damaged[ends[1] - 6] ^= 0x01;
    TempFolder::writeBytes(logPath(), damaged);

    auto box = openBox();
    EXPECT_EQ(box->keys(), std::vector<Key>{"a"});
    // Recovery cuts at the start of the first damaged frame, ends[0], and does not resume at a
    // sound one further on, so c goes too.
    EXPECT_EQ(logBytes(), Bytes(damaged.begin(), damaged.begin() + ends[0]));
    // The frame after the damage was sound: it must be among the kept bytes.
    EXPECT_EQ(TempFolder::readBytes(cutPath()), Bytes(damaged.begin() + ends[0], damaged.end()));
}

// The clock is fixed here, as it could be coarse in the field: a second cut must not
// overwrite the first one's bytes.
TEST_F(StorageBackendVmTest, ASecondRecoveryInTheSameMillisecondKeepsTheFirstCutFile) {
    for (const std::uint8_t junk : {0x11, 0x22}) {
        openBox()->close();
        Bytes log = logBytes();
        // Three bytes after the last frame make a damaged tail. The differing junk of the two
        // rounds tells afterwards which cut file came from which recovery.
        log.insert(log.end(), {junk, junk, junk});
        TempFolder::writeBytes(logPath(), log);
        // This open makes the round's one cut. The open at the start of the second round finds a
        // log already cut and keeps nothing aside.
        openBox()->close();
    }
    EXPECT_EQ(TempFolder::readBytes(cutPath(kNow)), (Bytes{0x11, 0x11, 0x11}));
    // The name for kNow is taken by the first round, so the second cut moves on by one
    // millisecond.
    EXPECT_EQ(TempFolder::readBytes(cutPath(kNow + 1)), (Bytes{0x22, 0x22, 0x22}));
}

TEST_F(StorageBackendVmTest, AFileUnderAnotherKeyIsRefusedAndLeftUntouched) {
    struct Case {
        const char* name;
        std::shared_ptr<StowboxCipher> written;
        std::shared_ptr<StowboxCipher> opened;
    };
    // Both logs begin with a whole frame whose CRC fails under the cipher of the open. That is the
    // sign of another key, as against a torn tail.
    const Case cases[] = {
        {"another key", cipher(1), cipher(2)},
        {"written without a key", nullptr, cipher(2)},
    };
    for (const Case& c : cases) {
        for (const bool lazy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (lazy ? ", lazy" : ""));
            m_folder.clear();
            writeThree(c.written);
            const Bytes before = logBytes();

            expectMessage([&] { openAnyBox(lazy, c.opened); },
                          "The box file was written with another encryption key or without one; it was left "
                          "untouched.");
            EXPECT_EQ(logBytes(), before);
            // Treating the mismatch as damage would have cut the log at 0 and moved all of it into
            // a cut file.
            EXPECT_FALSE(m_fs->exists(cutPath()));

            // Opening with the right cipher proves more than unchanged bytes: the refused open
            // must also have released the lock, or this one would fail on it.
            auto box = openAnyBox(lazy, c.written);
            EXPECT_EQ(valueOf(*box, "c"), Value(std::string(40, 'c')));
            box->close();
        }
    }
}

TEST_F(StorageBackendVmTest, AFirstFrameCutShortUnderAKeyIsOrdinaryRecovery) {
    auto key = cipher(1);
    openBox(key)->put("a", "secret");
    const Bytes whole = logBytes();
    // With its last byte gone the first frame is not whole, so its failure says nothing about the
    // key and the refusal for another key does not apply.
    TempFolder::writeBytes(logPath(), Bytes(whole.begin(), whole.end() - 1));

    auto box = openBox(key);
    EXPECT_TRUE(box->isEmpty());
    // The damaged frame is the first one, so the cut is at 0 and the cut file receives all the
    // bytes there were.
    EXPECT_TRUE(logBytes().empty());
    EXPECT_EQ(TempFolder::readBytes(cutPath()), Bytes(whole.begin(), whole.end() - 1));
}

TEST_F(StorageBackendVmTest, AFailedAppendLeavesTheLogAsItWas) {
    // The size of c's frame alone, which is the first of the two that the failing putAll writes.
    // Tearing at firstFrame + 5 thus leaves c whole on disk, followed by 5 bytes of d.
    const std::size_t firstFrame = encode({Frame::valueFrame("c", 3)}).size();
    struct Tear {
        const char* name;
        std::size_t bytesWritten;
    };
    // A whole frame of the failed write must not come back as a stored value on the next open.
    const Tear tears[] = {
        {"nothing written", 0}, {"a few bytes", 3}, {"a whole frame and more", firstFrame + 5}};
    for (const bool lazy : {false, true}) {
        for (const Tear& tear : tears) {
            SCOPED_TRACE(std::string(tear.name) + (lazy ? ", lazy" : ""));
            m_folder.clear();
            auto box = openAnyBox(lazy);
            // Besides giving the log content to preserve, this put gets the commit log's record
            // naming the box out of the way, so that the first write after the fault is armed is
            // the box's own append.
            box->put("a", 1);
            const Bytes before = logBytes();

            m_fs->failNth(Op::Write, 1, Persistence::Transient, tear.bytesWritten);
            EXPECT_THROW(box->putAll({{"c", 3}, {"d", 4}}), StowboxError);
            // The box cuts the torn bytes off again before it reports the error, so the log is
            // back at its old length.
            EXPECT_EQ(logBytes(), before);
            EXPECT_FALSE(box->containsKey("c"));

            // An append that was undone does not make the box refuse writes, and e goes directly
            // after a.
            box->put("e", 5);
            box->close();
            // A whole frame of c left in the file would load as a valid entry here.
            auto reopened = openAnyBox(lazy);
            EXPECT_EQ(reopened->keys(), (std::vector<Key>{"a", "e"}));
            EXPECT_EQ(valueOf(*reopened, "e"), Value(5));
            reopened->close();
        }
    }
}

// The box encodes every write with one writer it keeps: the frames a refused write encoded
// before the one it refused must not ride along with the next write.
TEST_F(StorageBackendVmTest, AWriteRefusedHalfWayThroughItsFramesLeavesNoneOfThemToTheNextWrite) {
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "lazy" : "normal");
        m_folder.clear();
        auto box = openAnyBox(lazy);
        box->put("a", 1);
        const Bytes before = logBytes();
        // A string of the single byte 0xff is not valid UTF-8, so encoding c is refused when b's
        // frame is already in the writer. The refusal comes before anything is written, hence the
        // unchanged log.
        EXPECT_THROW(box->putAll({{"b", 2}, {"c", Value(std::string("\xff"))}}), StowboxError);
        EXPECT_EQ(logBytes(), before);

        box->put("d", 4);
        // d starts exactly where the log ended before the refused write.
        EXPECT_EQ(placeOf(*box, "d").offset, static_cast<std::int64_t>(before.size()));
        box->close();
        auto reopened = openAnyBox(lazy);
        EXPECT_EQ(reopened->keys(), (std::vector<Key>{"a", "d"}));
        EXPECT_EQ(valueOf(*reopened, "d"), Value(4));
        reopened->close();
    }
}

TEST_F(StorageBackendVmTest, AFailedWriteThatCannotBeUndoneRefusesWritesUntilReopened) {
    auto box = openBox();
    box->put("a", 1);
    // Two faults together: the write stops after 3 bytes, then the truncate that should cut those
    // bytes off fails as well. The log now ends in bytes that no frame accounts for, and appending
    // after them would lose the new frames at the next recovery.
    m_fs->failNth(Op::Write, 1, Persistence::Transient, 3);
    m_fs->failNth(Op::Truncate, 1);
    EXPECT_THROW(box->put("b", 2), StowboxError);

    const std::string refusal =
        "A failed write could not be cut off the box file; the box refuses writes until it is reopened.";
    expectMessage([&] { box->put("c", 3); }, refusal);
    expectMessage([&] { box->flush(); }, refusal);
    expectMessage([&] { box->clear(); }, refusal);
    // Only changes are refused; reads go on.
    EXPECT_EQ(*box->get("a"), Value(1));
    box->close();

    auto reopened = openBox();
    EXPECT_EQ(reopened->keys(), std::vector<Key>{"a"});
    // The 3 torn bytes stayed in the log until this open cut them off, and the refusal ended with
    // the old box object.
    EXPECT_EQ(TempFolder::readBytes(cutPath()).size(), 3u);
    reopened->put("c", 3);
    reopened->flush();
}

TEST_F(StorageBackendVmTest, AFailedSyncIsStickyUntilReopened) {
    struct Case {
        const char* name;
        Op failing;
        std::size_t nth;
        std::function<void(BoxImpl&)> action;
    };
    // The folder's commit log named the box before its first write: the compaction's checkpoint
    // syncs the folder before the compaction's own sync of it.
    const Case cases[] = {
        {"flush", Op::Sync, 1, [](BoxImpl& box) { box.flush(); }},
        {"folder sync after a compaction", Op::SyncDirectory, 2, [](BoxImpl& box) { box.compact(); }},
    };
    const std::string refusal =
        "The box file could not be synced to disk; the box refuses writes until it is reopened.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.clear();
        auto box = openBox();
        box->put("a", 1);
        // Writing a twice leaves a superseded frame, so the compaction case has something to drop.
        box->put("a", 2);
        m_fs->failNth(c.failing, c.nth);
        EXPECT_THROW(c.action(*box), StowboxError);

        // The fault was transient: only the sticky refusal can fail these.
        expectMessage([&] { box->put("b", 3); }, refusal);
        expectMessage([&] { box->flush(); }, refusal);
        EXPECT_EQ(*box->get("a"), Value(2));
        box->close();

        auto reopened = openBox();
        // In the compaction case the copy has already replaced the log when the folder's sync
        // fails, so this reads the new log; in the flush case it reads the old one. Both hold the
        // second value.
        EXPECT_EQ(*reopened->get("a"), Value(2));
        reopened->put("b", 3);
        reopened->flush();
        reopened->close();
    }
}

TEST_F(StorageBackendVmTest, AFlushSyncsOnlyWhenTheLogChangedSinceItsLastSync) {
    struct Step {
        const char* name;
        std::function<void(BoxImpl&)> change;
        std::size_t syncs;  // that the flush after it makes
    };
    // The steps run in order on one box and build on each other: the delete needs the put before
    // it, and "nothing since" expects 0 only because the flush of the first step made its 1 sync.
    const Step steps[] = {
        {"a log just opened", [](BoxImpl&) {}, 1},
        {"nothing since", [](BoxImpl&) {}, 0},
        {"a put", [](BoxImpl& box) { box.put("a", 1); }, 1},
        {"a delete", [](BoxImpl& box) { box.deleteKey("a"); }, 1},
        {"a compaction, which syncs its copy", [](BoxImpl& box) { box.put("b", 2); box.put("b", 3); box.compact(); }, 0},
        {"a write that failed and was cut off again",
         [this](BoxImpl& box) {
             // The compaction's checkpoint left the box unnamed: the commit log's record naming it
             // again is the write before the box's own.
             m_fs->failNth(Op::Write, 2, Persistence::Transient, 3);
             // The log has its old length again, yet the flush must still sync: an attempt to
             // change the file counts as a change even when it was undone.
             EXPECT_THROW(box.put("c", 4), StowboxError);
         },
         1},
        {"a clear", [](BoxImpl& box) { box.clear(); }, 1},
    };
    auto box = openBox();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*box);
        // Counted after the change, so that syncs made by the change itself, such as the
        // compaction's sync of its copy, are not credited to the flush.
        const std::size_t before = m_fs->count(Op::Sync);
        box->flush();
        EXPECT_EQ(m_fs->count(Op::Sync) - before, step.syncs);
    }
}

// A box holds in memory the values it wrote last: this one reads its value from the file.
TEST_F(StorageBackendVmTest, ReadingAValueWhoseBytesChangedOnDiskFails) {
    auto written = openLazyBox();
    written->put("a", "value");
    written->close();
    auto box = openLazyBox();
    Bytes changed = logBytes();
    changed[changed.size() - 6] ^= 0x20;
    // The damage comes after the open. Present earlier, it could have been cut off as a damaged
    // tail, and the read would have found no key instead of failing its check.
    TempFolder::writeBytes(logPath(), changed);
    expectMessage([&] { box->get("a"); }, "Could not read value from box. Maybe your box is corrupted.");
}

// A walk reads through one mapping of the log instead of one read per value.
TEST_F(StorageBackendVmTest, AWalkGivesWhatSingleReadsGiveAndFailsOnTheSameDamage) {
    for (const std::shared_ptr<StowboxCipher>& key : {std::shared_ptr<StowboxCipher>(), cipher(1)}) {
        SCOPED_TRACE(key ? "under a key" : "plain");
        m_folder.clear();
        auto box = openLazyBox(key);
        box->putAll({{"b", Value(std::string("two"))}, {"a", Value(1)}, {"c", Value(std::string(300, 'c'))}});
        // Moves a's live frame to the end of the log while a stays first in key order, so the
        // walk's order differs from the order in the file.
        box->put("a", Value(std::string("one again")));
        std::vector<std::pair<Key, Value>> walked;
        box->visitValues([&](const Key& at, const Value& value) { walked.emplace_back(at, value); });
        std::vector<std::pair<Key, Value>> single;
        for (const Key& at : box->keys()) single.emplace_back(at, *box->get(at));
        EXPECT_EQ(walked, single);
        EXPECT_EQ(walked.front().second, Value(std::string("one again")));

        Bytes changed = logBytes();
        // The byte lies in the last frame, the rewritten a, which the walk has to read.
        changed[changed.size() - 6] ^= 0x20;
        TempFolder::writeBytes(logPath(), changed);
        expectMessage([&] { box->visitValues([](const Key&, const Value&) {}); },
                      "Could not read value from box. Maybe your box is corrupted.");
        box->close();
    }
}

TEST_F(StorageBackendVmTest, CompactionLeavesOneFramePerLiveKeyAtItsNewPlace) {
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "lazy" : "normal");
        m_folder.clear();
        auto box = openAnyBox(lazy);
        box->put("b", "first");
        for (int i = 0; i < 100; ++i) box->put("a", i);
        box->compact();

        // Frames keep their order in the file, not the order of their keys: b was written first
        // and so stays ahead of a, whose 99 older frames are gone.
        EXPECT_EQ(logBytes(), encode({Frame::valueFrame("b", "first"), Frame::valueFrame("a", 99)}));
        EXPECT_EQ(placeOf(*box, "b").offset, 0);
        EXPECT_EQ(placeOf(*box, "a").offset, static_cast<std::int64_t>(placeOf(*box, "b").length));
        EXPECT_EQ(valueOf(*box, "a"), Value(99));
        EXPECT_FALSE(m_fs->exists(file("bills.stowboxc")));

        // Appends through the handles and the write offset that the box took for the new log; the
        // reopen then shows that c landed behind the two copied frames.
        box->put("c", 1);
        box->close();
        auto reopened = openAnyBox(lazy);
        EXPECT_EQ(reopened->keys(), (std::vector<Key>{"a", "b", "c"}));
        EXPECT_EQ(valueOf(*reopened, "b"), Value("first"));
        reopened->close();
    }
}

// Live frames lie in runs, some longer than the copy's read buffer, between superseded ones; the
// copy keeps them in file order, byte for byte.
TEST_F(StorageBackendVmTest, CompactionCopiesLiveRunsOfAnyLengthInFileOrder) {
    auto box = openBox();
    std::vector<std::pair<Key, Value>> live;  // in file order
    BoxBaseImpl::Entries first;
    for (int i = 0; i < 3000; ++i)
        first.emplace_back(std::piecewise_construct, std::forward_as_tuple(i),
                           std::forward_as_tuple(std::string(60 + i % 50, 'a' + i % 26)));
    box->putAll(first);
    BoxBaseImpl::Entries overwrites;
    // Keys 1,000 to 1,009 and every 97th key are written again: short gaps and long runs.
    for (int i = 0; i < 3000; ++i)
        if (i % 97 == 5 || (i >= 1000 && i < 1010)) overwrites.emplace_back(Key(i), Value(-i));
    // Collects the entries never overwritten, in their first order. The overwrites follow, as
    // their putAll appended them: 31 keys from the step of 97 and 10 from the range, so 2,959 old
    // frames and then 41 new ones.
    for (const auto& [key, value] : first)
        if (std::none_of(overwrites.begin(), overwrites.end(),
                         [&](const auto& entry) { return entry.first == key; }))
            live.emplace_back(key, value);
    live.insert(live.end(), overwrites.begin(), overwrites.end());
    box->putAll(overwrites);
    // Stops the test if the log could fit in three read buffers, where the copy would hardly cross
    // a buffer's end.
    ASSERT_GT(logBytes().size(), 3 * BufferedFileReader::kBufferSize);

    box->compact();
    std::vector<Frame> expected;
    for (const auto& [key, value] : live) expected.push_back(Frame::valueFrame(key, value));
    EXPECT_EQ(logBytes(), encode(expected));
    box->close();
    auto reopened = openBox();
    EXPECT_EQ(reopened->length(), 3000u);
    EXPECT_EQ(*reopened->get(Key(1004)), Value(-1004));
    // 2999 leaves 89 when divided by 97, so this key was not overwritten and its frame was copied
    // from the first batch.
    EXPECT_EQ(*reopened->get(Key(2999)), first.back().second);
}

TEST_F(StorageBackendVmTest, AKeyPutAHundredTimesCompactsToOneFrameAtZero) {
    auto box = openBox();
    for (int i = 0; i < 100; ++i) box->put("a", i);
    box->compact();
    // 99 of the 100 frames are superseded; the last one moves to the start of the log, and the
    // index must follow it there.
    EXPECT_EQ(logBytes(), encode({Frame::valueFrame("a", 99)}));
    EXPECT_EQ(box->keystore().get("a")->offset, 0);
}

TEST_F(StorageBackendVmTest, ACompactionWhoseRenameFailsKeepsTheBoxOnItsOldLog) {
    auto box = openLazyBox();
    box->put("a", 1);
    box->put("a", 2);
    box->put("b", 3);
    const Bytes before = logBytes();

    m_fs->failNth(Op::Rename, 1);
    EXPECT_THROW(box->compact(), StowboxError);
    // The log is replaced by the rename alone, and the frames get their new places only after it.
    // With the rename failed, the old offsets still fit the old log, as the two reads below show.
    EXPECT_EQ(logBytes(), before);
    EXPECT_EQ(box->get("a"), Value(2));
    EXPECT_EQ(box->get("b"), Value(3));
    box->put("c", 4);
    box->close();

    auto reopened = openLazyBox();
    EXPECT_EQ(reopened->get("c"), Value(4));
    // Whether the failed compaction or the reopen removed it, no copy may be left by now.
    EXPECT_FALSE(m_fs->exists(file("bills.stowboxc")));
}

TEST_F(StorageBackendVmTest, ACompactionThatFailsToCopyLeavesTheLogAlone) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;  // null: the file system's own error
    };
    const Case cases[] = {
        {"log shorter than the index says",
         [this] {
             // Shortens the file behind the open box. The index still gives b its full length, so
             // copying b runs into the end of the file.
             Bytes log = logBytes();
             log.resize(log.size() - 2);
             TempFolder::writeBytes(logPath(), log);
         },
         "Could not compact box: Unexpected EOF."},
        {"copy cannot be written", [this] { m_fs->failNth(Op::Write, 1); }, nullptr},
        {"copy cannot be synced", [this] { m_fs->failNth(Op::Sync, 1); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.clear();
        auto box = openBox();
        box->put("a", 1);
        box->put("a", 2);
        box->put("b", 3);
        // A box the commit log names is checkpointed before its compaction: the faults below are
        // meant for the compaction's own writes.
        box->flush();
        box->close();
        box = openBox();
        // Arranged after the reopen, since an open would recover the shortened log and cut b off
        // it before the compaction could meet the missing bytes.
        c.arrange();
        const Bytes before = logBytes();

        if (c.message) {
            expectMessage([&] { box->compact(); }, c.message);
        } else {
            EXPECT_THROW(box->compact(), StowboxError);
        }
        EXPECT_EQ(logBytes(), before);
        // A compaction that failed is not tried again while the box stays open.
        EXPECT_NO_THROW(box->compact());
        // The armed write and sync faults are spent by now, so a second attempt would succeed and
        // drop a's first frame. Unchanged bytes show that none was made.
        EXPECT_EQ(logBytes(), before);
        box->close();
    }
}

TEST_F(StorageBackendVmTest, AfterClearTheNextFrameGoesAtZero) {
    auto box = openBox();
    box->putAll({{"a", 1}, {"b", 2}});
    box->clear();
    box->put("c", 3);
    // Clearing must reset the write offset along with the file's length, or c would be placed
    // after the space that a and b took.
    EXPECT_EQ(box->keystore().get("c")->offset, 0);
    EXPECT_EQ(logBytes(), encode({Frame::valueFrame("c", 3)}));
}

TEST_F(StorageBackendVmTest, DeleteFromDiskLeavesNoLogAndNoLock) {
    auto box = openBox();
    box->put("a", 1);
    box->deleteFromDisk();
    // Deletion closes the box itself, and the whole folder is checked, so a lock or any other file
    // left behind fails the test too.
    EXPECT_TRUE(m_folder.fileNames().empty());
}

// A stale box object must not pull the log away from the box that was opened again on its files.
TEST_F(StorageBackendVmTest, AClosedBoxDeletesNothingWhileItsFilesAreOpenAgain) {
    auto stale = openBox();
    stale->close();
    auto current = openBox();
    current->put("a", 1);
    // Deleting through a closed box takes the lock again first, and the current box holds it.
    EXPECT_THROW(stale->deleteFromDisk(), StowboxLockError);
    current->close();
    // The box opened here is a temporary and is gone at the end of the statement. Its lock must be
    // free for the deletion that follows.
    EXPECT_EQ(*openBox()->get("a"), Value(1));

    // The earlier refusal is not final: once the lock is free, the same closed box can delete its
    // files.
    stale->deleteFromDisk();
    EXPECT_TRUE(m_folder.fileNames().empty());
}

}  // namespace
}  // namespace stowbox
