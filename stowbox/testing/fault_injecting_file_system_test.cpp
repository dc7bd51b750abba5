// The fault-injecting file system fails exactly the planned operations, and tears writes as told.
#include "stowbox/testing/fault_injecting_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "stowbox/stowbox_error.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Op = FaultInjectingFileSystem::Operation;
using Persistence = FaultInjectingFileSystem::Persistence;

// Writes one byte per attempt and records which attempts failed.
std::vector<bool> failuresOfFiveWrites(File& file) {
    std::vector<bool> failed;
    // The write at offset i carries the byte i, and a StowboxError is recorded rather than passed
    // on, so the answer holds five entries whichever attempts fail. An exception of another type
    // still escapes and fails the calling test.
    for (std::uint8_t i = 0; i < 5; ++i) {
        try {
            file.writeAt(i, Bytes{i});
            failed.push_back(false);
        } catch (const StowboxError&) {
            failed.push_back(true);
        }
    }
    return failed;
}

TEST(FaultInjectingFileSystemTest, FailsTheNthWriteOnceOrFromThenOn) {
    struct Case {
        const char* name;
        std::size_t nth;
        Persistence persistence;
        std::vector<bool> failed;
    };
    // The flags follow the attempts in order. With nth 3 the first two writes pass in both cases
    // and the third fails; attempts 4 and 5 tell the transient fault from the persistent one.
    const Case cases[] = {
        {"transient first", 1, Persistence::Transient, {true, false, false, false, false}},
        {"transient third", 3, Persistence::Transient, {false, false, true, false, false}},
        {"persistent third", 3, Persistence::Persistent, {false, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        FaultInjectingFileSystem fs;
        auto file = fs.openForWrite(folder.file("log"));
        // Planned after the open, so the fault must reach a handle that already exists. The folder
        // and file system are new for each case, so no count or fault carries over from the one
        // before.
        fs.failNth(Op::Write, c.nth, c.persistence);
        EXPECT_EQ(failuresOfFiveWrites(*file), c.failed);
        // Failed attempts count as well: the persistent case reaches 5 with only two writes
        // passed.
        EXPECT_EQ(fs.count(Op::Write), 5u);
    }
}

TEST(FaultInjectingFileSystemTest, ATornWriteLeavesItsPrefixInTheFile) {
    TempFolder folder;
    FaultInjectingFileSystem fs;
    auto file = fs.openForWrite(folder.file("log"));
    fs.failNth(Op::Write, 1, Persistence::Transient, 3);
    EXPECT_THROW(file->writeAt(0, Bytes{1, 2, 3, 4, 5}), StowboxError);
    // Read straight from the disk, not through the file system under test: the call threw, yet the
    // first 3 of its 5 bytes are there.
    EXPECT_EQ(TempFolder::readBytes(folder.file("log")), (Bytes{1, 2, 3}));
    EXPECT_EQ(fs.faultsFired(), 1u);
}

// Compaction copies runs of the log into its copy: those copies must fail like the writes they replace.
TEST(FaultInjectingFileSystemTest, ACopyFailsAndTearsAsOneWriteOfItsBytes) {
    TempFolder folder;
    FaultInjectingFileSystem fs;
    // Written past the file system under test, so that this write isn't counted and the first copy
    // below is write 1.
    TempFolder::writeBytes(folder.file("source"), {1, 2, 3, 4, 5});
    auto source = fs.openForRead(folder.file("source"));
    auto target = fs.openForWrite(folder.file("target"));
    fs.failNth(Op::Write, 2, Persistence::Transient, 2);

    EXPECT_EQ(target->copyFrom(*source, 0, 1, 0), 1u);
    EXPECT_THROW(target->copyFrom(*source, 1, 4, 1), StowboxError);
    // Byte 1 comes from the first copy; 2 and 3 are the torn start of the second, which was to
    // bring four bytes.
    EXPECT_EQ(TempFolder::readBytes(folder.file("target")), (Bytes{1, 2, 3}));
    // The fault was transient, so the same copy goes through when repeated and writes over the
    // torn bytes.
    EXPECT_EQ(target->copyFrom(*source, 1, 4, 1), 4u);
    EXPECT_EQ(TempFolder::readBytes(folder.file("target")), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(fs.count(Op::Write), 3u);
    EXPECT_EQ(fs.faultsFired(), 1u);
}

TEST(FaultInjectingFileSystemTest, FailsSyncsTruncationsAndRenamesWithoutTouchingTheFile) {
    TempFolder folder;
    FaultInjectingFileSystem fs;
    auto file = fs.openForWrite(folder.file("a"));
    file->writeAt(0, Bytes{1, 2});
    // Each kind of operation has its own count, so four faults planned as "the next one" wait side
    // by side and none uses up another's turn.
    fs.failNth(Op::Sync, 1);
    fs.failNth(Op::Truncate, 1);
    fs.failNth(Op::Rename, 1);
    fs.failNth(Op::SyncDirectory, 1);
    EXPECT_THROW(file->sync(), StowboxError);
    EXPECT_THROW(file->truncate(0), StowboxError);
    EXPECT_THROW(fs.rename(folder.file("a"), folder.file("b")), StowboxError);
    EXPECT_THROW(fs.syncDirectory(folder.path()), StowboxError);
    // Both bytes are still there, so the failed truncate(0) cut nothing, and the file still lies
    // under its old name.
    EXPECT_EQ(TempFolder::readBytes(folder.file("a")), (Bytes{1, 2}));
    EXPECT_FALSE(fs.exists(folder.file("b")));
    EXPECT_EQ(fs.faultsFired(), 4u);

    // Each planned fault fires once, so the same sync and rename now pass on the same handle and
    // path.
    file->sync();
    fs.rename(folder.file("a"), folder.file("b"));
    EXPECT_TRUE(fs.exists(folder.file("b")));
}

// The files of a folder by name, each with its bytes.
using Files = std::map<std::string, Bytes>;

Files filesIn(const TempFolder& folder) {
    // Keyed by name, the result doesn't depend on the order in which the directory is listed, and
    // whole folder states can be compared and put into a set.
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        files[entry.path().filename().string()] = TempFolder::readBytes(entry.path().string());
    return files;
}

// A power cut before the folder is synced may keep or lose each rename and removal, but never
// one without an earlier change of the same name it rests on.
TEST(FaultInjectingFileSystemTest, APowerCutKeepsEachFolderChangeSinceTheFolderSyncOrLosesIt) {
    struct Case {
        const char* name;
        std::function<void(FaultInjectingFileSystem&, const TempFolder&)> change;
        std::set<Files> outcomes;
    };
    const Files synced{{"a", {1, 2}}, {"b", {3}}, {"c", {4}}};
    const Case cases[] = {
        {"a rename over a file and a removal of another, apart",
         [](FaultInjectingFileSystem& fs, const TempFolder& folder) {
             // The two changes share no name, so each is kept or lost by itself: 2 x 2 = 4 folder
             // states. Losing the rename must also bring back the old b with its byte 3.
             fs.rename(folder.file("a"), folder.file("b"));
             fs.remove(folder.file("c"));
         },
         {{{"b", {1, 2}}},
          {{"b", {1, 2}}, {"c", {4}}},
          {{"a", {1, 2}}, {"b", {3}}},
          synced}},
        {"a rename, then one of the file it put down",
         [](FaultInjectingFileSystem& fs, const TempFolder& folder) {
             // The second rename moves what the first one put at b, so it can't survive alone.
             // That leaves three states instead of four: both kept, only the first kept, or
             // neither.
             fs.rename(folder.file("a"), folder.file("b"));
             fs.rename(folder.file("b"), folder.file("d"));
         },
         {{{"c", {4}}, {"d", {1, 2}}}, {{"b", {1, 2}}, {"c", {4}}}, synced}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<Files> found;
        // A cut changes the folder for good, so each outcome replays the whole setup in a fresh
        // one. The number of outcomes is known only after the change, hence the exit at the end of
        // the body.
        for (std::size_t outcome = 0;; ++outcome) {
            TempFolder folder;
            FaultInjectingFileSystem fs;
            for (const auto& [name, bytes] : synced) {
                auto file = fs.openForWrite(folder.file(name));
                file->writeAt(0, bytes);
                // Without this sync the cut would take the file back to 0 bytes, its length when
                // it was made here.
                file->sync();
            }
            fs.syncDirectory(folder.path());
            // Tracking starts once the setup is synced, so only the renames and removals of the
            // case are pending.
            fs.trackFolderChanges();
            c.change(fs, folder);
            const std::size_t outcomes = fs.powerCutOutcomes();
            fs.cutAsAPowerCut(outcome);
            found.insert(filesIn(folder));
            if (outcome + 1 == outcomes) break;
        }
        // Equality checks both directions: no expected state is missing and no other one turned
        // up. Outcomes that leave the same files fall together in the set.
        EXPECT_EQ(found, c.outcomes);
    }
}

// A power cut after the folder's sync keeps the changes before it; one that goes at the nth
// operation leaves nothing after it on the disk, not even a new file.
TEST(FaultInjectingFileSystemTest, AFolderSyncKeepsItsChangesAndALostPowerFailsEveryLaterOperation) {
    TempFolder folder;
    FaultInjectingFileSystem fs;
    auto file = fs.openForWrite(folder.file("a"));
    file->writeAt(0, Bytes{1});
    file->sync();
    fs.trackFolderChanges();
    fs.rename(folder.file("a"), folder.file("b"));
    // One pending rename gives two outcomes, kept or lost; the folder sync below settles it and
    // leaves one.
    EXPECT_EQ(fs.powerCutOutcomes(), 2u);
    fs.syncDirectory(folder.path());
    EXPECT_EQ(fs.powerCutOutcomes(), 1u);

    // Counting starts here over all kinds of operation: the next write is the first and passes,
    // the sync is the second and fails, and so does what follows.
    fs.loseThePowerAt(2);
    file->writeAt(1, Bytes{2});
    EXPECT_THROW(file->sync(), StowboxError);
    EXPECT_THROW(file->writeAt(2, Bytes{3}), StowboxError);
    EXPECT_THROW(fs.openForWrite(folder.file("c")), StowboxError);
    // Three calls threw but two count as faults, the sync and the write: opening a file is none of
    // the counted operations.
    EXPECT_EQ(fs.faultsFired(), 2u);
    fs.cutAsAPowerCut();
    // The handle opened as a follows its file to b. The byte 2 was written but its sync failed, so
    // the cut takes the file back to the one byte synced before, and c was never made.
    EXPECT_EQ(filesIn(folder), (Files{{"b", {1}}}));
}

}  // namespace
}  // namespace stowbox
