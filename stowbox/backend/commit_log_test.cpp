// A flush of several boxes is one record in the folder's commit log and one sync of it; a kill or
// a power cut at any write of it leaves the change in every box or in none, and whatever a
// flush returned from is found again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stowbox/backend/backend_manager.h"
#include "stowbox/backend/commit_log.h"
#include "stowbox/box/box.h"
#include "stowbox/box/write_order.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

using Op = FaultInjectingFileSystem::Operation;
using Persistence = FaultInjectingFileSystem::Persistence;

constexpr const char* kBoxes[] = {"bills", "stock", "queue"};
constexpr std::int64_t kNow = 1765790000123;

std::shared_ptr<StowboxCipher> billKey() {
    std::array<std::uint8_t, 32> key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(3 * i + 1);
    return std::make_shared<StowboxAesCipher>(key);
}

// An engine over the three boxes of a sale, the first enciphered, as the bills are.
struct Shop {
    explicit Shop(const std::string& folder,
                  std::shared_ptr<FileSystem> fs = std::make_shared<PosixFileSystem>())
        : engine(std::make_shared<BackendManager>(std::move(fs), [] { return kNow; })) {
        engine.init(folder);
        boxes.push_back(engine.openBox<Value>(kBoxes[0], billKey()));
        for (const char* name : {kBoxes[1], kBoxes[2]}) boxes.push_back(engine.openBox<Value>(name));
    }
    // The same value under the same key in every box, each a few frames long.
    void write(const std::string& key, std::int64_t value) {
        for (Box<Value>& box : boxes)
            box.putAll({{key, Value(value)}, {key + "-note", Value(std::string(40, 'n'))}});
    }
    void flush() { flushTogether(boxes[0], boxes[1], boxes[2]); }
    // Which boxes hold `key`.
    std::vector<bool> holding(const std::string& key) const {
        std::vector<bool> held;
        for (const Box<Value>& box : boxes) held.push_back(box.containsKey(key));
        return held;
    }

    StowboxImpl engine;
    std::vector<Box<Value>> boxes;
};

// A box whose bytes a record carries closes: the log's checkpoint syncs every box file it holds
// bytes of and starts a new epoch, which names none of them yet.
void checkpointByClosingANamedBox(Shop& shop) {
    Box<Value> late = shop.engine.openBox<Value>("late");
    for (std::int64_t round = 0; round < 2; ++round) {
        late.put("a", Value(round));
        flushTogether(shop.boxes[0], late);
    }
    late.close();
}

class CommitLogTest : public ::testing::Test {
protected:
    // A shop with "before" in every box, durable, its first flushes behind it: the one that syncs
    // each file as it was found, and one through the log, which the shop then holds.
    std::unique_ptr<Shop> openShop() {
        auto shop = std::make_unique<Shop>(m_folder.path(), m_fs);
        shop->write("found", 0);
        shop->flush();
        shop->write("before", 1);
        shop->flush();
        return shop;
    }
    // The process ends here: nothing it would still do, such as the checkpoints of its boxes
    // closing, reaches the disk.
    template <class... Owners>
    void kill(Owners... owners) {
        for (Op op : {Op::Write, Op::Sync, Op::Truncate, Op::Rename, Op::Remove, Op::SyncDirectory})
            m_fs->failNth(op, 1, Persistence::Persistent);
        (owners.reset(), ...);
        m_fs->clearFaults();
    }
    // A shop an earlier run left with "before" in every box, opened again: its files stand as the
    // open found them.
    std::unique_ptr<Shop> shopFoundOnDisk() {
        {
            Shop earlier(m_folder.path(), m_fs);
            earlier.write("before", 1);
            earlier.flush();
        }
        return std::make_unique<Shop>(m_folder.path(), m_fs);
    }
    std::string logPath() const { return m_folder.file(CommitLog::kFileName); }
    // After the stock box, "same" written over and over beside "beside" in every box, was
    // compacted: a write after the compaction, flushed, then a power cut. Nothing a record of the
    // old file holds lands in the new one, and the checkpoint before the compaction synced the
    // other boxes, whose bytes only the log held until then.
    void expectTheCompactedStockPastAPowerCut(std::unique_ptr<Shop> shop) {
        shop->boxes[1].put("after-compaction", Value(1));
        shop->flush();
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();
        Shop reopened(m_folder.path());
        EXPECT_EQ(reopened.boxes[1].get("same"), Value(79));
        EXPECT_EQ(reopened.boxes[1].get("after-compaction"), Value(1));
        EXPECT_EQ(reopened.holding("beside"), (std::vector<bool>{true, true, true}));
        EXPECT_FALSE(m_fs->exists(m_folder.file("stock.stowbox.cut-" + std::to_string(kNow))));
    }

    TempFolder m_folder;
    std::shared_ptr<FaultInjectingFileSystem> m_fs = std::make_shared<FaultInjectingFileSystem>();
};

TEST_F(CommitLogTest, AFlushOfSeveralBoxesSyncsOnlyTheLogOnce) {
    auto shop = openShop();
    for (int round = 0; round < 3; ++round) {
        // Appended, not added to a literal: there GCC 12 at -O3 warns of an overlap that cannot be.
        shop->write(std::string("k").append(std::to_string(round)), round);
        const std::size_t syncs = m_fs->count(Op::Sync);
        shop->flush();
        EXPECT_EQ(m_fs->count(Op::Sync) - syncs, 1u);
    }
    // A box flushed alone goes through the log as well; one with nothing new costs nothing.
    shop->boxes[1].put("alone", Value(1));
    const std::size_t syncs = m_fs->count(Op::Sync);
    shop->boxes[1].flush();
    shop->flush();
    EXPECT_EQ(m_fs->count(Op::Sync) - syncs, 1u);
}

// A power cut keeps of each file what it held at its last sync: the box files lose every frame
// written since, and only the log gives them back.
TEST_F(CommitLogTest, WhatAFlushReturnedFromSurvivesAPowerCutThatTakesTheBoxFilesBack) {
    auto shop = openShop();
    shop->write("after", 2);
    shop->flush();
    shop->boxes[2].put("unflushed", Value(3));
    kill(std::move(shop));
    m_fs->cutAsAPowerCut();

    Shop reopened(m_folder.path());
    EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(reopened.boxes[0].get("after"), Value(2));
    EXPECT_FALSE(reopened.boxes[2].containsKey("unflushed"));
    // The replay made the box files whole on their own: a second cut takes nothing more.
    reopened.boxes[1].put("later", Value(4));
    reopened.flush();
}

TEST_F(CommitLogTest, AFailureAtAnyWriteOrSyncOfAFlushLeavesItInEveryBoxOrInNone) {
    for (const Op failing : {Op::Write, Op::Sync, Op::Truncate, Op::SyncDirectory}) {
        for (std::size_t nth = 1;; ++nth) {
            SCOPED_TRACE(std::to_string(static_cast<int>(failing)) + " #" + std::to_string(nth));
            m_folder.clear();
            m_fs = std::make_shared<FaultInjectingFileSystem>();
            auto shop = openShop();
            const std::size_t firedBefore = m_fs->faultsFired();
            m_fs->failNth(failing, nth, Persistence::Persistent);
            bool returned = false;
            try {
                shop->write("after", 2);
                shop->flush();
                returned = true;
            } catch (const StowboxError&) {
            }
            const bool fired = m_fs->faultsFired() > firedBefore;
            kill(std::move(shop));
            m_fs->cutAsAPowerCut();

            Shop reopened(m_folder.path());
            EXPECT_EQ(reopened.holding("before"), (std::vector<bool>{true, true, true}));
            const std::vector<bool> after = reopened.holding("after");
            EXPECT_TRUE(after == std::vector<bool>(3, true) || after == std::vector<bool>(3, false));
            if (returned) {
                EXPECT_EQ(after, std::vector<bool>(3, true));
            }
            if (!fired) break;
        }
    }
}

// The shop goes on and closes as usual after the log refused the flush's record: whatever its
// checkpoints then sync, the change is found after a power cut exactly when the flush returned.
TEST_F(CommitLogTest, AFlushWhoseRecordCouldNotBeWrittenIsFoundAgainExactlyWhenItReturned) {
    const struct {
        const char* name;
        Persistence persistence;
        std::size_t tornBytes;
    } cases[] = {{"the write fails", Persistence::Transient, 0},
                 {"the write is torn", Persistence::Transient, 9},
                 {"the disk stops writing", Persistence::Persistent, 0}};
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.name);
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        shop->write("after", 2);
        // The next write is the record's.
        m_fs->failNth(Op::Write, 1, fault.persistence, fault.tornBytes);
        bool returned = false;
        try {
            shop->flush();
            returned = true;
        } catch (const StowboxError&) {
        }
        ASSERT_EQ(m_fs->faultsFired(), 1u);
        shop.reset();
        m_fs->clearFaults();
        m_fs->cutAsAPowerCut();

        Shop reopened(m_folder.path());
        EXPECT_EQ(reopened.holding("before"), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(reopened.holding("after"), std::vector<bool>(3, returned));
        EXPECT_TRUE(returned);
    }
}

// A log broken by a record it could not write, whose removal then failed at the checkpoint after
// its boxes synced their own files, keeps its handle for as long as its file stays: a close whose
// checkpoint then fails to sync the folder still rewrites the log's header through it, where the
// log had let go of its handle before the removal and that close crashed the program.
TEST_F(CommitLogTest, ABrokenLogWhoseRemovalFailedLetsItsBoxesCloseAndKeepsEveryChangeWholeOrAbsent) {
    auto shop = openShop();
    shop->write("after", 2);
    m_fs->failNth(Op::Write, 1);   // the record's
    m_fs->failNth(Op::Remove, 1);  // the broken log's, at the checkpoint that follows
    EXPECT_THROW(shop->flush(), StowboxError);
    ASSERT_EQ(m_fs->faultsFired(), 2u);
    m_fs->failNth(Op::SyncDirectory, 1, Persistence::Persistent);
    shop.reset();
    m_fs->clearFaults();
    m_fs->cutAsAPowerCut();

    Shop reopened(m_folder.path());
    EXPECT_EQ(reopened.holding("before"), (std::vector<bool>{true, true, true}));
    const std::vector<bool> after = reopened.holding("after");
    EXPECT_EQ(after, std::vector<bool>(3, after.front())) << "the change is in some boxes only";
}

// The system writes box files back when it likes: a power cut may leave in one box file the frames
// of a change whose record never reached the disk, while the other box files lack them. The first
// open after the system started again cuts them off, keeping them aside, so the change is in every
// box or in none; a writer killed within the same boot left every box file whole, and loses nothing.
TEST_F(CommitLogTest, AChangeWhoseRecordNeverReachedTheDiskIsCutFromTheBoxFileTheSystemWroteBack) {
    const struct {
        const char* name;
        bool flushed;                // the flush ran, but the power went before its log's sync returned
        std::size_t writtenBack;     // the box whose file the system wrote back
        bool powerCut;               // else the writer was killed and the system kept running
        bool afterFound;
    } cases[] = {{"an unflushed change in the bills", false, 0, true, false},
                 {"a flush cut short, the stock written back", true, 1, true, false},
                 {"a flush cut short, the queue written back", true, 2, true, false},
                 {"an unflushed change, the writer killed", false, 0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        shop->write("after", 2);
        if (c.flushed) {
            m_fs->failNth(Op::Sync, 1, Persistence::Persistent);
            EXPECT_THROW(shop->flush(), StowboxError);
        }
        const std::string written = m_folder.file(std::string(kBoxes[c.writtenBack]) + ".stowbox");
        m_fs->keepAtPowerCut(written, std::filesystem::file_size(written));
        kill(std::move(shop));
        if (c.powerCut) m_fs->cutAsAPowerCut();

        Shop reopened(m_folder.path(), m_fs);
        EXPECT_EQ(reopened.holding("before"), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(reopened.holding("after"), std::vector<bool>(3, c.afterFound));
        const std::vector<std::string> files = m_folder.fileNames();
        const std::string cut = std::string(kBoxes[c.writtenBack]) + ".stowbox.cut-";
        EXPECT_EQ(std::any_of(files.begin(), files.end(), [&](const std::string& f) { return f.starts_with(cut); }),
                  !c.afterFound);
    }
}

// Boxes whose files the open found as another process left them are synced whole at their first
// flush, which must still be whole or absent with the boxes flushed through the log beside them.
TEST_F(CommitLogTest, TheFirstFlushOfBoxFilesAsTheOpenFoundThemIsCutBackWithTheOthers) {
    auto shop = shopFoundOnDisk();
    // The bills alone: their file synced as found, then a record that names the other two.
    for (std::int64_t round = 0; round < 2; ++round) {
        shop->boxes[0].put("bills-only", Value(round));
        shop->boxes[0].flush();
    }
    shop->write("after", 2);
    m_fs->failNth(Op::Sync, 1, Persistence::Persistent);
    EXPECT_THROW(shop->flush(), StowboxError);
    const std::string stock = m_folder.file(std::string(kBoxes[1]) + ".stowbox");
    m_fs->keepAtPowerCut(stock, std::filesystem::file_size(stock));
    kill(std::move(shop));
    m_fs->cutAsAPowerCut();

    Shop reopened(m_folder.path(), m_fs);
    EXPECT_EQ(reopened.holding("before"), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{false, false, false}));
}

// The files an open found, synced one a call before anything is written to them, leave the first
// flush the one sync of the log that every later flush costs.
TEST_F(CommitLogTest, BoxFilesSyncedAsTheOpenFoundThemLeaveTheFirstFlushOneSyncOfTheLog) {
    auto shop = shopFoundOnDisk();
    std::size_t synced = 0;
    std::size_t syncs = m_fs->count(Op::Sync);
    while (shop->engine.syncNextFileFoundAtOpen()) ++synced;
    EXPECT_EQ(synced, 3u);
    EXPECT_EQ(m_fs->count(Op::Sync) - syncs, 3u);

    shop->write("after", 2);
    syncs = m_fs->count(Op::Sync);
    shop->flush();
    EXPECT_EQ(m_fs->count(Op::Sync) - syncs, 1u);
    kill(std::move(shop));
    m_fs->cutAsAPowerCut();
    Shop reopened(m_folder.path(), m_fs);
    EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{true, true, true}));
}

// A box written to before its file's turn is left to the flush that carries the write, which syncs
// the file with it as before; the write it returned from survives a power cut.
TEST_F(CommitLogTest, ABoxWrittenBeforeItsFoundFileIsSyncedKeepsItsFlushedWritePastAPowerCut) {
    auto shop = shopFoundOnDisk();
    shop->boxes[1].put("early", Value(2));
    // The queue's first flush syncs its file with it.
    shop->boxes[2].put("queued", Value(3));
    shop->boxes[2].flush();
    std::size_t synced = 0;
    while (shop->engine.syncNextFileFoundAtOpen()) ++synced;
    EXPECT_EQ(synced, 1u) << "only the bills' file stands as the open found it, unwritten";
    shop->boxes[1].flush();
    kill(std::move(shop));
    m_fs->cutAsAPowerCut();
    Shop reopened(m_folder.path(), m_fs);
    EXPECT_EQ(reopened.boxes[1].get("early"), Value(2));
    EXPECT_EQ(reopened.boxes[2].get("queued"), Value(3));
}

// What a flush returned from is never cut, also after the system started again with part of a
// later, unflushed change written back.
TEST_F(CommitLogTest, APowerCutAfterTheSystemRestartedCutsNothingAFlushReturnedFrom) {
    auto shop = openShop();
    shop->write("after", 2);
    shop->flush();
    shop->boxes[1].put("unflushed", Value(3));
    const std::string stock = m_folder.file(std::string(kBoxes[1]) + ".stowbox");
    m_fs->keepAtPowerCut(stock, std::filesystem::file_size(stock));
    kill(std::move(shop));
    m_fs->cutAsAPowerCut();

    Shop reopened(m_folder.path(), m_fs);
    EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(reopened.boxes[1].containsKey("unflushed"));
}

TEST_F(CommitLogTest, ATornLastRecordIsIgnoredAndTheOnesBeforeItReplayed) {
    auto shop = openShop();
    shop->write("first", 1);
    shop->flush();
    const std::uint64_t firstEnd = TempFolder::readBytes(logPath()).size();
    shop->write("second", 2);
    shop->flush();
    kill(std::move(shop));
    const std::vector<std::uint8_t> log = TempFolder::readBytes(logPath());
    ASSERT_GT(log.size(), firstEnd);

    TempFolder saved;
    const auto copyFolder = [](const TempFolder& from, const TempFolder& to) {
        to.clear();
        for (const std::string& name : from.fileNames())
            TempFolder::writeBytes(to.file(name), TempFolder::readBytes(from.file(name)));
    };
    m_fs->cutAsAPowerCut();
    copyFolder(m_folder, saved);
    struct Cut {
        const char* name;
        std::uint64_t logBytes;
        bool secondFound;
    };
    const Cut cuts[] = {{"after its length field", firstEnd + 4, false},
                        {"in its pieces", firstEnd + (log.size() - firstEnd) / 2, false},
                        {"its last CRC byte", log.size() - 1, false},
                        {"whole", log.size(), true}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        copyFolder(saved, m_folder);
        TempFolder::writeBytes(logPath(), std::vector<std::uint8_t>(log.begin(), log.begin() + cut.logBytes));
        Shop reopened(m_folder.path());
        EXPECT_EQ(reopened.holding("first"), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(reopened.holding("second"), std::vector<bool>(3, cut.secondFound));
    }
}

// The replay finds the box file longer than the record says, with the zeros of blocks the disk
// never wrote where the record's bytes go: what it overwrites is kept aside first.
TEST_F(CommitLogTest, BytesAReplayOverwritesAreKeptAside) {
    auto shop = openShop();
    shop->write("after", 2);
    shop->flush();
    kill(std::move(shop));
    m_fs->cutAsAPowerCut();
    const std::string stock = m_folder.file("stock.stowbox");
    std::vector<std::uint8_t> bytes = TempFolder::readBytes(stock);
    bytes.insert(bytes.end(), 30, 0);  // what the disk made of the box file's unsynced blocks
    TempFolder::writeBytes(stock, bytes);

    Shop reopened(m_folder.path());
    EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(TempFolder::readBytes(stock + ".cut-" + std::to_string(kNow)).size(), 30u);
}

using Contents = std::map<std::string, std::optional<Value>>;

Contents contentsOf(const Box<Value>& box) {
    Contents contents;
    for (const Key& key : box.keys()) contents[key.toString()] = box.get(key);
    return contents;
}

// What an older build that knew nothing of the log did to the stock box after the crash, with
// the log moved out of its way; the values it left there.
struct Rewrite {
    const char* name;
    Contents (*apply)(Box<Value>& stock, const TempFolder& folder);
};

const Rewrite kRewrites[] = {
    {"frames appended where the record's go",
     [](Box<Value>& stock, const TempFolder&) {
         for (int i = 0; i < 10; ++i) stock.put("newer-" + std::to_string(i), Value(i));
         return contentsOf(stock);
     }},
    {"compacted, then grown past the record",
     [](Box<Value>& stock, const TempFolder&) {
         for (int i = 0; i < 80; ++i) stock.put("same", Value(i));
         for (int i = 0; i < 10; ++i) stock.put("newer-" + std::to_string(i), Value(i));
         return contentsOf(stock);
     }},
    {"bytes that are no frames where the record's go",
     [](Box<Value>& stock, const TempFolder& folder) {
         const Contents contents = contentsOf(stock);
         stock.close();
         const std::string path = folder.file("stock.stowbox");
         std::vector<std::uint8_t> bytes = TempFolder::readBytes(path);
         bytes.insert(bytes.end(), 30, 0xAB);
         TempFolder::writeBytes(path, bytes);
         return contents;
     }},
};

TEST_F(CommitLogTest, ARecordIsNotReplayedIntoABoxFileRewrittenSinceAndTheLogIsKeptAside) {
    for (const Rewrite& rewrite : kRewrites) {
        SCOPED_TRACE(rewrite.name);
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        shop->write("after", 2);
        shop->flush();
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();

        const std::string moved = m_folder.file("moved-log");
        std::filesystem::rename(logPath(), moved);
        Contents current;
        {
            StowboxImpl older(std::make_shared<BackendManager>(std::make_shared<PosixFileSystem>(),
                                                               [] { return kNow; }));
            older.init(m_folder.path());
            Box<Value> stock = older.openBox<Value>(kBoxes[1]);
            current = rewrite.apply(stock, m_folder);
            stock.close();
        }
        std::filesystem::rename(moved, logPath());

        Shop reopened(m_folder.path());
        EXPECT_EQ(contentsOf(reopened.boxes[1]), current);
        // The boxes the older build left alone get the commit back.
        EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{true, false, true}));
        EXPECT_TRUE(m_fs->exists(logPath() + ".cut-" + std::to_string(kNow)));
    }
}

// Only the copy of a compaction is left of the box: the open makes it the box file, and the
// replay must not make a new box file out of the record, which would have the copy deleted.
TEST_F(CommitLogTest, ABoxLeftOnlyAsItsCompactionCopyOpensFromTheCopy) {
    auto shop = openShop();
    shop->write("after", 2);
    shop->flush();
    kill(std::move(shop));
    m_fs->cutAsAPowerCut();
    std::filesystem::rename(m_folder.file("stock.stowbox"), m_folder.file("stock.stowboxc"));

    // The power cut left the stock file with its first flush alone: what the copy holds.
    Shop reopened(m_folder.path());
    EXPECT_EQ(reopened.boxes[1].get("found"), Value(0));
    EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{true, false, true}));
}

// A checkpoint at a box's close could not sync a box file: the log alone holds that box's
// commits, and no later checkpoint may give it a new epoch before the next open replays them.
TEST_F(CommitLogTest, CommitsAFailedCheckpointCouldNotSyncSurviveTheCheckpointsAfterIt) {
    // The checkpoint syncs the bills, the stock, then the queue; the queue is the box closing.
    for (std::size_t failingSync = 1; failingSync <= 3; ++failingSync) {
        SCOPED_TRACE("box file sync #" + std::to_string(failingSync));
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        shop->write("after", 2);
        shop->flush();
        m_fs->failNth(Op::Sync, failingSync);
        EXPECT_THROW(shop->boxes[2].close(), StowboxError);
        // The boxes still open go on syncing their own files, and none is rewritten.
        for (Box<Value>& box : shop->boxes) {
            if (!box.isOpen()) continue;
            try {
                box.put("later", Value(3));
                box.flush();
            } catch (const StowboxError&) {
                continue;  // the box whose sync failed
            }
            EXPECT_THROW(box.clear(), StowboxError);
        }
        for (Box<Value>& box : shop->boxes) box.close();
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();

        Shop reopened(m_folder.path());
        EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(reopened.holding("later"), (std::vector<bool>{failingSync != 1, failingSync != 2, false}));
    }
}

// Records of the old file name its offsets: replayed over the compacted one, they would land
// in the middle of other frames.
TEST_F(CommitLogTest, ACheckpointBeforeACompactionKeepsOldRecordsFromLandingInTheNewFile) {
    auto shop = openShop();
    shop->write("beside", 5);
    for (int i = 0; i < 40; ++i) {
        shop->boxes[1].put("same", Value(i));
        shop->flush();
    }
    // The compaction rule holds at about the 61st frame that replaced another.
    for (int i = 40; i < 80; ++i) shop->boxes[1].put("same", Value(i));
    ASSERT_LT(shop->boxes[1].impl()->deletedEntries(), 40u);
    expectTheCompactedStockPastAPowerCut(std::move(shop));
}

// The states of a folder's log, from a shop opened as openShop() opens it, in which a write left
// unflushed before the others must be flushed first: each box whose bytes a replay would not cut
// back, or that syncs its own file, may keep a later write of its own without it. A box the log
// has not named yet is named before its first write, by a log that is armed.
TEST_F(CommitLogTest, TheLogKeepsTheOrderOfWritesOfItsBoxesWhileItIsArmedAndWhole) {
    const auto allThree = [](Shop& shop) {
        return keepsWriteOrderUntilFlushed(shop.boxes[0], shop.boxes[1], shop.boxes[2]);
    };
    const struct {
        const char* name;
        std::function<bool(std::unique_ptr<Shop>&)> ask;
        bool keeps;
    } cases[] = {
        {"every box named by a record", [&](std::unique_ptr<Shop>& shop) { return allThree(*shop); },
         true},
        {"nothing flushed since the open",
         [&](std::unique_ptr<Shop>& shop) {
             shop.reset();
             shop = std::make_unique<Shop>(m_folder.path(), m_fs);
             return allThree(*shop);
         },
         false},
        {"only the flush that syncs each file as the open found it",
         [&](std::unique_ptr<Shop>& shop) {
             shop.reset();
             shop = std::make_unique<Shop>(m_folder.path(), m_fs);
             shop->write("found-again", 1);
             shop->flush();
             return allThree(*shop);
         },
         true},
        {"a box opened since the last record",
         [&](std::unique_ptr<Shop>& shop) {
             Box<Value> late = shop->engine.openBox<Value>("late");
             return keepsWriteOrderUntilFlushed(shop->boxes[0], late);
         },
         true},
        {"a checkpoint since the last record: a named box closed",
         [&](std::unique_ptr<Shop>& shop) {
             checkpointByClosingANamedBox(*shop);
             return allThree(*shop);
         },
         true},
        {"the first record after a checkpoint names them again",
         [&](std::unique_ptr<Shop>& shop) {
             checkpointByClosingANamedBox(*shop);
             shop->boxes[1].put("b", Value(2));
             shop->boxes[1].flush();
             return allThree(*shop);
         },
         true},
        {"a box of another engine, which found the log held",
         [&](std::unique_ptr<Shop>& shop) {
             StowboxImpl other(std::make_shared<BackendManager>(m_fs, [] { return kNow; }));
             other.init(m_folder.path());
             Box<Value> own = other.openBox<Value>("own");
             for (int round = 0; round < 2; ++round) {
                 own.put("a", Value(round));
                 own.flush();
             }
             return keepsWriteOrderUntilFlushed(shop->boxes[0], own) || keepsWriteOrderUntilFlushed(own);
         },
         false},
        {"a log whose record could not be written",
         [&](std::unique_ptr<Shop>& shop) {
             shop->write("after", 2);
             m_fs->failNth(Op::Write, 1);
             shop->flush();
             return allThree(*shop);
         },
         false},
        {"a log whose sync failed, asked of the boxes its record only named",
         [&](std::unique_ptr<Shop>& shop) {
             shop->write("after", 2);
             m_fs->failNth(Op::Sync, 1);
             EXPECT_THROW(shop->boxes[0].flush(), StowboxError);
             return keepsWriteOrderUntilFlushed(shop->boxes[1], shop->boxes[2]);
         },
         false},
        {"a log that keeps commits a failed checkpoint could not sync",
         [&](std::unique_ptr<Shop>& shop) {
             shop->write("after", 2);
             shop->flush();
             m_fs->failNth(Op::Sync, 3);
             EXPECT_THROW(shop->boxes[2].close(), StowboxError);
             return keepsWriteOrderUntilFlushed(shop->boxes[0], shop->boxes[1]);
         },
         false},
        {"a log that keeps such commits and could not stop cutting the boxes it names",
         [&](std::unique_ptr<Shop>& shop) {
             shop->write("after", 2);
             shop->flush();
             m_fs->failNth(Op::Sync, 3);
             m_fs->failNth(Op::Write, 1);
             EXPECT_THROW(shop->boxes[2].close(), StowboxError);
             return keepsWriteOrderUntilFlushed(shop->boxes[0], shop->boxes[1]);
         },
         false},
        {"a closed box", [&](std::unique_ptr<Shop>& shop) {
             shop->boxes[2].close();
             return allThree(*shop);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        std::unique_ptr<Shop> shop = openShop();
        EXPECT_EQ(c.ask(shop), c.keeps);
        m_fs->clearFaults();
    }
}

// A guard written first and left unflushed, then a change in the other boxes, and a power cut
// before their flush returned, with one box file written back by the system: the log keeps the
// order of their writes, also after a checkpoint, and the change survives nowhere without the guard.
TEST_F(CommitLogTest, AChangeTheLogKeepsInOrderSurvivesAPowerCutOnlyWithTheWriteBeforeIt) {
    const struct {
        const char* name;
        bool checkpointBefore;  // a named box closed just before the guard
        bool flushStarted;      // the flush ran, but the power went before its log's sync returned
        std::size_t writtenBack;
    } cases[] = {{"unflushed, the bills written back", false, false, 0},
                 {"unflushed, the stock written back", false, false, 1},
                 {"a flush cut short, the stock written back", false, true, 1},
                 {"after a checkpoint, the stock written back", true, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        if (c.checkpointBefore) {
            checkpointByClosingANamedBox(*shop);
        }
        EXPECT_TRUE(keepsWriteOrderUntilFlushed(shop->boxes[0], shop->boxes[1], shop->boxes[2]));
        shop->boxes[2].put("guard", Value(1));
        shop->boxes[0].put("change", Value(2));
        shop->boxes[1].put("change", Value(2));
        if (c.flushStarted) {
            m_fs->failNth(Op::Sync, 1, Persistence::Persistent);
            EXPECT_THROW(shop->flush(), StowboxError);
        }
        const std::string written = m_folder.file(std::string(kBoxes[c.writtenBack]) + ".stowbox");
        m_fs->keepAtPowerCut(written, std::filesystem::file_size(written));
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();

        Shop reopened(m_folder.path(), m_fs);
        EXPECT_EQ(reopened.holding("before"), (std::vector<bool>{true, true, true}));
        const std::vector<bool> changed = reopened.holding("change");
        const bool anyChanged = std::find(changed.begin(), changed.end(), true) != changed.end();
        EXPECT_FALSE(anyChanged && !reopened.boxes[2].containsKey("guard"));
    }
}

// A change of several records in one box, not yet flushed when the power went, with the system
// having written back only its first frame: whole or absent after the restart, also where no
// record of the log had named the box yet when the change began.
TEST_F(CommitLogTest, AnUnflushedChangeOfOneBoxIsWholeOrAbsentAfterAPowerCutKeptPartOfIt) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<Shop>()> open;
        const char* box;
    } cases[] = {{"the first write since the open", [&] { return shopFoundOnDisk(); }, "stock"},
                 {"the first write after a checkpoint",
                  [&] {
                      auto shop = openShop();
                      checkpointByClosingANamedBox(*shop);
                      return shop;
                  },
                  "stock"},
                 {"a box opened since the last record", [&] { return openShop(); }, "late"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        std::unique_ptr<Shop> shop = c.open();
        std::optional<Box<Value>> box = shop->engine.openBox<Value>(c.box);
        const std::string file = m_folder.file(std::string(c.box) + ".stowbox");
        const std::uint64_t before = std::filesystem::file_size(file);
        // Two frames of one length: the table and the order it moved to, say.
        box->putAll({{"x", Value(std::string(60, 'x'))}, {"y", Value(std::string(60, 'y'))}});
        const std::uint64_t after = std::filesystem::file_size(file);
        m_fs->keepAtPowerCut(file, before + (after - before) / 2);
        box.reset();
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();

        Shop reopened(m_folder.path(), m_fs);
        EXPECT_EQ(reopened.holding("before"), (std::vector<bool>{true, true, true}));
        Box<Value> found = reopened.engine.openBox<Value>(c.box);
        EXPECT_FALSE(found.containsKey("x"));
        EXPECT_FALSE(found.containsKey("y"));
    }
}

TEST_F(CommitLogTest, AFolderWithoutALogOpensAsBeforeAndAClosedShopLeavesNone) {
    {
        Shop plain(m_folder.path());
        plain.write("old", 1);
        for (Box<Value>& box : plain.boxes) box.close();
    }
    const std::vector<std::string> before = m_folder.fileNames();
    {
        auto shop = std::make_unique<Shop>(m_folder.path(), m_fs);
        EXPECT_EQ(shop->holding("old"), (std::vector<bool>{true, true, true}));
        // The first flush syncs each file as it was found; the second goes through the log.
        for (const char* key : {"new", "newer"}) {
            shop->write(key, 2);
            shop->flush();
        }
        EXPECT_TRUE(m_fs->exists(logPath()));
    }
    EXPECT_EQ(m_folder.fileNames(), before);
    Shop reopened(m_folder.path());
    EXPECT_EQ(reopened.holding("newer"), (std::vector<bool>{true, true, true}));
}

// A second engine on the folder finds the log held: its flushes sync its own files, and stay
// out of the holder's log.
TEST_F(CommitLogTest, ASecondEngineInTheFolderSyncsItsOwnFiles) {
    auto shop = openShop();
    auto other = std::make_unique<StowboxImpl>(std::make_shared<BackendManager>(m_fs, [] { return kNow; }));
    other->init(m_folder.path());
    Box<Value> own = other->openBox<Value>("own");
    own.put("a", Value(1));
    own.flush();
    own.put("b", Value(2));
    const std::uint64_t logBytes = TempFolder::readBytes(logPath()).size();
    flushTogether(own);
    EXPECT_EQ(TempFolder::readBytes(logPath()).size(), logBytes);
    shop->write("after", 2);
    shop->flush();
    kill(std::move(shop), std::move(other));
    m_fs->cutAsAPowerCut();

    Shop reopened(m_folder.path());
    EXPECT_EQ(reopened.holding("after"), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(reopened.engine.openBox<Value>("own").get("b"), Value(2));
}

// Rounds of a large value in the stock box and a small one in the others, flushed together, until
// the log has taken `bytes`. The checkpoint ahead of need is
// taken a step after each flush that asked for it, `stepsPerTurn` steps at most, as the program
// takes one a turn of its event loop between writes. What each flush cost in syncs is returned.
struct FilledLog {
    std::vector<std::size_t> syncsOfEachFlush;
    std::size_t asked = 0;  // flushes after which the log asked for its checkpoint ahead of need
    int rounds = 0;
};
FilledLog fillTheLog(Shop& shop, FaultInjectingFileSystem& fs, std::uint64_t bytes,
                     std::size_t stepsPerTurn) {
    FilledLog filled;
    // The engine keeps the call after the log is filled, and makes it again at the next flush over
    // half full: the flag outlives this function.
    const auto asked = std::make_shared<bool>(false);
    shop.engine.whenCheckpointAheadWanted([asked] { *asked = true; });
    const std::string large(256 << 10, 'x');
    constexpr std::uint64_t kRoundBytes = 256 << 10;
    for (; static_cast<std::uint64_t>(filled.rounds) * kRoundBytes < bytes; ++filled.rounds) {
        const std::string key = "large-" + std::to_string(filled.rounds);
        shop.boxes[1].put(key, Value(large));
        for (Box<Value>* box : {&shop.boxes[0], &shop.boxes[2]}) box->put(key, Value(filled.rounds));
        const std::size_t syncs = fs.count(Op::Sync) + fs.count(Op::SyncDirectory);
        shop.flush();
        filled.syncsOfEachFlush.push_back(fs.count(Op::Sync) + fs.count(Op::SyncDirectory) - syncs);
        if (!std::exchange(*asked, false)) continue;
        ++filled.asked;
        for (std::size_t step = 0; step < stepsPerTurn && shop.engine.checkpointAheadStep(); ++step) {
        }
    }
    return filled;
}

// A flush that meets the log full syncs every box file the log holds bytes of, inside the flush:
// the log asks for its checkpoint ahead of need once half full, and taken between the flushes it
// leaves each of them the one sync of the log, however long the shop goes on.
TEST_F(CommitLogTest, ACheckpointTakenAheadStepByStepLeavesEveryFlushOneSyncOfTheLog) {
    for (const std::size_t stepsPerTurn : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
        SCOPED_TRACE(std::to_string(stepsPerTurn) + " steps a turn");
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        const FilledLog filled = fillTheLog(*shop, *m_fs, CommitLog::kCapacity + (1 << 20), stepsPerTurn);
        EXPECT_GT(filled.asked, 0u);
        EXPECT_LT(filled.asked, static_cast<std::size_t>(filled.rounds))
            << "a log under half full asks for nothing";
        const std::size_t costliest =
            *std::max_element(filled.syncsOfEachFlush.begin(), filled.syncsOfEachFlush.end());
        // Without the steps, the flush that meets the capacity syncs the three box files, the
        // folder and the log's new header.
        EXPECT_EQ(costliest, stepsPerTurn == 0 ? 5u : 1u);
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();
        Shop reopened(m_folder.path(), m_fs);
        const std::string last = "large-" + std::to_string(filled.rounds - 1);
        EXPECT_EQ(reopened.holding("large-0"), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(reopened.holding(last), (std::vector<bool>{true, true, true}));
    }
}

// Each step waits for the disk once. A write the shop left unflushed, as the sync of a push leaves
// its marks between bills, would have the checkpoint sync its box's file with the others all at
// once: the first step commits it instead, then each syncs one box file, the last starts the new
// epoch. A power cut after any step takes back nothing a flush or a step made durable.
TEST_F(CommitLogTest, APowerCutAfterAnyStepOfTheCheckpointAheadKeepsEveryFlushedChange) {
    for (std::size_t steps = 0; steps <= 6; ++steps) {
        SCOPED_TRACE(std::to_string(steps) + " steps before the power cut");
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        const FilledLog filled = fillTheLog(*shop, *m_fs, CommitLog::kHalfFull + (1 << 20), 0);
        ASSERT_GT(filled.asked, 0u);
        shop->boxes[2].put("unflushed", Value(1));
        std::size_t taken = 0;
        for (; taken < steps; ++taken) {
            const std::size_t syncs = m_fs->count(Op::Sync);
            if (!shop->engine.checkpointAheadStep()) break;
            // The log, the bills', the stock's and the queue's files, then the log's new header.
            EXPECT_EQ(m_fs->count(Op::Sync) - syncs, 1u) << "step " << taken;
        }
        EXPECT_EQ(taken, std::min<std::size_t>(steps, 5)) << "the fifth step starts the log's new epoch";
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();
        Shop reopened(m_folder.path(), m_fs);
        for (const std::string& key :
             {std::string("before"), std::string("large-0"), "large-" + std::to_string(filled.rounds - 1)})
            EXPECT_EQ(reopened.holding(key), (std::vector<bool>{true, true, true})) << key;
        EXPECT_EQ(reopened.boxes[2].containsKey("unflushed"), steps >= 1);
    }
}

// The waits a runner was handed, each run on a thread of its own once they are let go; which
// threads ran them. As the program's runner, it runs every wait it is handed.
class OffThreadWaits {
public:
    DiskWaitRunner runner() {
        return [this](std::function<void()> wait) {
            ++m_handed;
            m_threads.emplace_back([this, wait = std::move(wait)] {
                m_gate.wait();
                wait();
                const std::lock_guard lock(m_mutex);
                m_ranOn.push_back(std::this_thread::get_id());
            });
        };
    }
    void letGo() {
        if (!std::exchange(m_letGo, true)) m_release.set_value();
    }
    std::size_t handed() const { return m_handed; }
    // Once let go: every wait handed so far has run.
    void awaitHanded() {
        for (std::thread& thread : m_threads) thread.join();
        m_threads.clear();
    }
    std::vector<std::thread::id> ranOn() {
        const std::lock_guard lock(m_mutex);
        return m_ranOn;
    }
    ~OffThreadWaits() {
        letGo();
        for (std::thread& thread : m_threads) thread.join();
    }

private:
    std::promise<void> m_release;
    std::shared_future<void> m_gate = m_release.get_future().share();
    bool m_letGo = false;
    std::size_t m_handed = 0;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::vector<std::thread::id> m_ranOn;
};

// A step that syncs a box file returns before the disk has answered, and the shop writes on
// meanwhile; the sync runs on the runner's thread, and the flush that comes before the next step
// takes its outcome first. Every flushed change, the one made during the wait too, survives a
// power cut after the checkpoint.
TEST_F(CommitLogTest, AStepLeavesTheSyncOfABoxFileToTheRunnerAndTheShopWritesOnMeanwhile) {
    auto shop = openShop();
    const FilledLog filled = fillTheLog(*shop, *m_fs, CommitLog::kHalfFull + (1 << 20), 0);
    ASSERT_GT(filled.asked, 0u);
    OffThreadWaits waits;
    shop->engine.runDiskWaitsWith(waits.runner());

    shop->boxes[2].put("unflushed", Value(1));
    ASSERT_TRUE(shop->engine.checkpointAheadStep());
    EXPECT_EQ(waits.handed(), 0u) << "the commit of the unflushed write is a sync of the log, taken as it was";
    const std::size_t syncs = m_fs->count(Op::Sync);
    ASSERT_TRUE(shop->engine.checkpointAheadStep());
    EXPECT_EQ(waits.handed(), 1u);
    EXPECT_EQ(m_fs->count(Op::Sync), syncs) << "the step waited for the disk itself";

    shop->write("during", 7);
    waits.letGo();
    shop->flush();
    std::size_t steps = 0;
    while (shop->engine.checkpointAheadStep()) ASSERT_LT(++steps, 10u);
    // The file synced during the flush holds bytes of it that only the log has: it is synced again.
    EXPECT_EQ(waits.handed(), 4u) << "one wait for each box file, and one more for the first";
    for (const std::thread::id thread : waits.ranOn()) EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(m_fs->count(Op::Sync) - syncs, 4u + 1 + 1) << "the box files, the flush, the new header";

    kill(std::move(shop));
    m_fs->cutAsAPowerCut();
    Shop reopened(m_folder.path(), m_fs);
    for (const std::string& key : {std::string("before"), "large-" + std::to_string(filled.rounds - 1),
                                   std::string("during")})
        EXPECT_EQ(reopened.holding(key), (std::vector<bool>{true, true, true})) << key;
    EXPECT_TRUE(reopened.boxes[2].containsKey("unflushed"));
}

// A sync that fails on the runner's thread is told by the next step, and its box refuses writes
// as after a failed flush; the others go on.
TEST_F(CommitLogTest, ASyncThatFailedOffThreadIsRaisedByTheNextStepAndItsBoxRefusesWrites) {
    auto shop = openShop();
    ASSERT_GT(fillTheLog(*shop, *m_fs, CommitLog::kHalfFull + (1 << 20), 0).asked, 0u);
    OffThreadWaits waits;
    shop->engine.runDiskWaitsWith(waits.runner());
    m_fs->failNth(Op::Sync, 1);
    ASSERT_TRUE(shop->engine.checkpointAheadStep());
    ASSERT_EQ(waits.handed(), 1u);
    waits.letGo();
    EXPECT_THROW(shop->engine.checkpointAheadStep(), StowboxError);
    std::size_t refusing = 0;
    for (Box<Value>& box : shop->boxes) {
        try {
            box.put("after", Value(1));
        } catch (const StowboxError&) {
            ++refusing;
        }
    }
    EXPECT_EQ(refusing, 1u);
}

// A compaction the rule calls for while the log holds bytes of its box would checkpoint first, all
// at once: with the steps taken ahead it waits, costing the write that called for it nothing, and
// asks for no checkpoint of its own either, which would still sync every file the log holds, a
// file a step, for each compaction of a busy box. It runs after the checkpoint the log takes once
// half full, its records kept from landing in the new file; the compactions that waited rename
// their copies one a step, and one sync of the folder then makes all the renames durable.
TEST_F(CommitLogTest, ACompactionTheRuleCallsForWaitsForTheCheckpointTheLogTakesAheadStepByStep) {
    auto shop = openShop();
    std::size_t asked = 0;
    shop->engine.whenCheckpointAheadWanted([&asked] { ++asked; });
    shop->write("beside", 5);
    const auto syncs = [this] { return m_fs->count(Op::Sync) + m_fs->count(Op::SyncDirectory); };
    std::size_t costliest = 0;
    for (int i = 0; i < 80; ++i) {
        const std::size_t before = syncs();
        shop->boxes[1].put("same", Value(i));
        shop->boxes[2].put("same", Value(i));
        shop->flush();
        costliest = std::max(costliest, syncs() - before);
    }
    EXPECT_EQ(costliest, 1u) << "no write or flush checkpointed";
    EXPECT_EQ(asked, 0u) << "the compaction asked for a checkpoint";
    EXPECT_FALSE(shop->engine.checkpointAheadStep()) << "a step was taken for the compaction";
    ASSERT_GT(shop->boxes[1].impl()->deletedEntries(), 60u) << "the compaction waits";
    ASSERT_GT(shop->boxes[2].impl()->deletedEntries(), 60u) << "the compaction waits";

    // The bills' box fills the log past half; it then asks for its checkpoint.
    const std::string large(1 << 20, 'x');
    for (int i = 0; asked == 0; ++i) {
        ASSERT_LT(i, 8) << "the log never asked";
        shop->boxes[0].put("large-" + std::to_string(i), Value(large));
        shop->flush();
    }
    const std::size_t askedBefore = asked;
    std::vector<std::size_t> stepSyncs;
    for (std::size_t before = syncs(); shop->engine.checkpointAheadStep(); before = syncs())
        stepSyncs.push_back(syncs() - before);
    // The three box files, the checkpoint (folder and header), each compaction's copy, then the
    // folder once for both renames.
    EXPECT_EQ(stepSyncs, (std::vector<std::size_t>{1, 1, 1, 2, 1, 1, 1}));
    EXPECT_GT(asked, askedBefore) << "the renames asked for their step";
    EXPECT_EQ(shop->boxes[1].impl()->deletedEntries(), 0u);
    EXPECT_EQ(shop->boxes[2].impl()->deletedEntries(), 0u);

    expectTheCompactedStockPastAPowerCut(std::move(shop));
}

// A compaction a step begins writes and syncs its copy on the runner's thread while the shop
// goes on. The copy replaces the box file only when the box wrote nothing meanwhile: a write
// then has it dropped, and nothing written is lost to it, past a power cut either.
TEST_F(CommitLogTest, ACompactionAStepBeginsCopiesOffThreadAndIsDroppedWhenItsBoxWritesMeanwhile) {
    for (const bool writesMeanwhile : {false, true}) {
        SCOPED_TRACE(writesMeanwhile ? "the stock written while its copy is made" : "nothing written meanwhile");
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        shop->engine.whenCheckpointAheadWanted([] {});
        shop->write("beside", 5);
        for (int i = 0; i < 80; ++i) {
            shop->boxes[1].put("same", Value(i));
            shop->flush();
        }
        ASSERT_GT(shop->boxes[1].impl()->deletedEntries(), 60u) << "the compaction waits";
        const std::string large(1 << 20, 'x');
        for (int i = 0; i < 5; ++i) {
            shop->boxes[0].put("large-" + std::to_string(i), Value(large));
            shop->flush();
        }
        OffThreadWaits waits;
        shop->engine.runDiskWaitsWith(waits.runner());
        waits.letGo();
        const std::size_t renames = m_fs->count(Op::Rename);
        bool wroteMeanwhile = false;
        for (std::size_t steps = 0; shop->engine.checkpointAheadStep(); ++steps) {
            ASSERT_LT(steps, 12u);
            waits.awaitHanded();
            // The copy is made, and waits for the next step to take it.
            if (writesMeanwhile && m_fs->exists(m_folder.file("stock.stowboxc"))) {
                shop->boxes[1].put("meanwhile", Value(std::int64_t{1}));
                wroteMeanwhile = true;
            }
        }
        EXPECT_EQ(wroteMeanwhile, writesMeanwhile) << "no copy was made off the thread";
        EXPECT_GE(waits.handed(), 4u) << "the three box files and the copy";
        for (const std::thread::id thread : waits.ranOn()) EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_FALSE(m_fs->exists(m_folder.file("stock.stowboxc")));
        EXPECT_EQ(m_fs->count(Op::Rename) - renames, writesMeanwhile ? 0u : 1u);
        EXPECT_EQ(shop->boxes[1].impl()->deletedEntries() == 0, !writesMeanwhile);
        shop->flush();
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();
        Shop reopened(m_folder.path(), m_fs);
        EXPECT_EQ(reopened.boxes[1].get("same"), Value(79));
        EXPECT_EQ(reopened.holding("beside"), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(reopened.boxes[1].containsKey("meanwhile"), writesMeanwhile);
    }
}

// A compaction's rename that waits for the folder's sync is durable before any commit: the
// records give offsets in the new file, which a replay into the old one would not find. A sync
// of the folder that fails leaves it unknown which file the box has on disk: the box refuses
// writes, the others go on.
TEST_F(CommitLogTest, ACommitAfterACompactionSyncsTheFolderForItsRenameFirst) {
    for (const bool syncFails : {false, true}) {
        SCOPED_TRACE(syncFails ? "the folder's sync fails" : "the folder is synced");
        m_folder.clear();
        m_fs = std::make_shared<FaultInjectingFileSystem>();
        auto shop = openShop();
        shop->engine.whenCheckpointAheadWanted([] {});
        shop->write("beside", 5);
        for (int i = 0; i < 80; ++i) shop->boxes[1].put("same", Value(i));
        const std::size_t folderSyncs = m_fs->count(Op::SyncDirectory);
        shop->boxes[1].compact();
        ASSERT_EQ(shop->boxes[1].impl()->deletedEntries(), 0u);
        EXPECT_EQ(m_fs->count(Op::SyncDirectory), folderSyncs + 1)
            << "the checkpoint before the copy syncs the folder; the rename waits";

        if (!syncFails) {
            shop->write("after", 2);
            const std::size_t logSyncs = m_fs->count(Op::Sync);
            shop->flush();
            EXPECT_EQ(m_fs->count(Op::SyncDirectory), folderSyncs + 2) << "the folder is synced for the rename";
            EXPECT_EQ(m_fs->count(Op::Sync), logSyncs + 1) << "one sync of the log";
            EXPECT_FALSE(shop->engine.checkpointAheadStep()) << "no step is left for the rename";
            expectTheCompactedStockPastAPowerCut(std::move(shop));
            continue;
        }
        // The stock's first write since its compaction syncs the folder for the rename first, as its
        // record will give offsets in the new file: that fails, and the stock refuses writes.
        m_fs->failNth(Op::SyncDirectory, 1);
        for (std::size_t box : {0, 2}) shop->boxes[box].put("after", Value(2));
        EXPECT_THROW(shop->boxes[1].put("after", Value(2)), StowboxError);
        EXPECT_THROW(shop->flush(), StowboxError);
        EXPECT_THROW(shop->boxes[1].put("refused", Value(1)), StowboxError);
        shop->boxes[0].put("goes-on", Value(1));
        flushTogether(shop->boxes[0], shop->boxes[2]);
        kill(std::move(shop));
        m_fs->cutAsAPowerCut();
        Shop reopened(m_folder.path(), m_fs);
        EXPECT_EQ(reopened.boxes[0].get("goes-on"), Value(1));
        EXPECT_EQ(reopened.boxes[1].get("same"), Value(79));
        EXPECT_EQ(reopened.boxes[0].get("after"), Value(2));
        EXPECT_EQ(reopened.boxes[2].get("after"), Value(2));
    }
}

// A writer killed by SIGKILL right after a flush returned: its page cache survives, and so does
// every flushed change, in every box.
TEST_F(CommitLogTest, EveryFlushThatReturnedSurvivesASigkillOfTheWriter) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        Shop shop(m_folder.path());
        for (std::int64_t round = 0;; ++round) {
            shop.write(std::string("k").append(std::to_string(round % 40)), round);
            shop.flush();
            if (::write(report[1], &round, sizeof round) != sizeof round) ::_exit(2);
        }
    }
    ::close(report[1]);
    std::int64_t last = -1;
    for (int reports = 0; reports < 300 && ::read(report[0], &last, sizeof last) == sizeof last; ++reports) {
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::int64_t extra = 0;
    while (::read(report[0], &extra, sizeof extra) == sizeof extra) last = extra;
    ::close(report[0]);
    ASSERT_GE(last, 0);

    Shop reopened(m_folder.path());
    const std::string key = "k" + std::to_string(last % 40);
    for (const Box<Value>& box : reopened.boxes) {
        const std::optional<Value> value = box.get(key);
        ASSERT_TRUE(value);
        // The round after the last one reported may have landed too.
        EXPECT_TRUE(*value == Value(last) || *value == Value(last + 40));
    }
}

}  // namespace
}  // namespace stowbox
