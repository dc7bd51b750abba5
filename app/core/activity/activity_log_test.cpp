// The audit trail: repeated saves of one bill folded into one line, the cap of 1,000, who is
// recorded, a record that writes its entry alone, reads a page at a time, the list older
// versions kept among the settings, and stored values that cannot be read.
#include "core/activity/activity_log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "core/auth/auth_session.h"
#include "core/utils/json_text.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_shop_database.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

// The id is the time in microseconds as text, the form record gives it. User, role, before and
// after keep their defaults.
ActivityEntry entry(const char* module, const char* action, const char* entityId, std::int64_t atMs,
                    const char* summary = "") {
    return ActivityEntry{.id = QString::number(atMs * 1000),
                         .atMs = atMs,
                         .module = module,
                         .action = action,
                         .summary = summary,
                         .entityId = entityId};
}

// Comparing the summaries as one list checks the order and the number of entries along with their
// content.
QStringList summariesOf(const QList<ActivityEntry>& entries) {
    QStringList texts;
    for (const ActivityEntry& each : entries) texts << each.summary;
    return texts;
}

// The list as older versions stored it among the settings, newest first.
std::string storedList(const QList<ActivityEntry>& entries) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ActivityEntry& each : entries) list.push_back(each.toJson());
    return list.dump();
}

// Each case that must not merge departs from a merging pair in one respect: the gap, an action,
// the record id or the module. The pairs at 7,999 and 8,000 ms hold both sides of the window's
// edge.
TEST(ActivityLogMerge, OnlySavesOfOneBillWithinEightSecondsMerge) {
    constexpr std::int64_t t0 = 1'700'000'000'000;
    struct Case {
        const char* name;
        ActivityEntry newest;
        ActivityEntry added;
        bool merges;
        const char* action;  // of the merged entry
    };
    const Case cases[] = {
        {"created then updated 3 s later", entry("bills", "created", "b1", t0),
         entry("bills", "updated", "b1", t0 + 3000), true, "created"},
        {"just inside the window", entry("bills", "created", "b1", t0),
         entry("bills", "updated", "b1", t0 + 7999), true, "created"},
        {"8 s apart", entry("bills", "created", "b1", t0), entry("bills", "updated", "b1", t0 + 8000), false, ""},
        {"updated then updated", entry("bills", "updated", "b1", t0),
         entry("bills", "updated", "b1", t0 + 1000), true, "updated"},
        {"updated then created", entry("bills", "updated", "b1", t0),
         entry("bills", "created", "b1", t0 + 1000), true, "created"},
        {"a void never merges", entry("bills", "created", "b1", t0),
         entry("bills", "voided", "b1", t0 + 1000), false, ""},
        {"nor after a void", entry("bills", "voided", "b1", t0), entry("bills", "updated", "b1", t0 + 1000),
         false, ""},
        {"no record id", entry("bills", "created", "", t0), entry("bills", "updated", "", t0 + 1000), false, ""},
        {"another bill", entry("bills", "created", "b1", t0), entry("bills", "updated", "b2", t0 + 1000), false,
         ""},
        {"items never merge", entry("items", "created", "p1", t0), entry("items", "updated", "p1", t0 + 1000),
         false, ""},
        {"an earlier time", entry("bills", "created", "b1", t0), entry("bills", "updated", "b1", t0 - 1), false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ActivityEntry> merged = ActivityLog::mergedInto(c.newest, c.added);
        // Stops at a wrong answer, so that the comparison below runs just where an entry is there
        // to compare.
        ASSERT_EQ(merged.has_value(), c.merges);
        if (merged) {
            // Everything but the action comes from the later save, its id and time included;
            // comparing whole entries would show a field wrongly kept from the older one.
            EXPECT_EQ(*merged, c.added.copyWith(c.action));
        }
    }
}

// A log over a temporary shop database and a clock that moves when a test advances it. The log is
// declared last because it is built from the other two, and so it is destroyed first, while the
// box and the clock its last flush may need still exist.
class ActivityLogTest : public ::testing::Test {
protected:
    // The turn of the event loop after the action that recorded.
    static void nextTurn() { QCoreApplication::processEvents(); }
    stowbox::LazyBox<Value> box() const { return m_db.activityLogBox(); }
    // A log over the same box, as after a restart.
    QList<ActivityEntry> reloaded() const { return ActivityLog(box(), m_clock).load(); }

    test::TempShopDatabase m_db;
    test::FakeClock m_clock{1'700'000'000'000};
    ActivityLog m_log{m_db.activityLogBox(), m_clock};
};

// The first record is made with nobody signed in, the second by a staff user, so one trail shows
// both ways of naming who acted.
TEST_F(ActivityLogTest, RecordsWhoActedNewestFirstAndSurvivesAReload) {
    m_log.record("changed", "settings", "Language set to Marathi");
    // The blank display name gives way to the username, which is trimmed to "asha". No staff role
    // is set, so the role falls back to "staff".
    test::TempShopDatabase::signIn(
        AuthUser{.id = 40, .username = " asha ", .isStaff = true, .displayName = "  "});
    // Moves the clock from 1,700,000,000,000 to 1,700,000,001,500 ms, from which the expected id
    // follows as the same moment in microseconds.
    m_clock.advance(1500);
    m_log.record("collected", "customers", "Collected 200.00 from Ravi",
                 {.entityId = "c7", .before = "500.00", .after = "300.00"});
    // Lets the flush that the two records share run before a second log reads the box.
    nextTurn();

    const QList<ActivityEntry> entries = reloaded();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], (ActivityEntry{.id = "1700000001500000",
                                         .atMs = 1'700'000'001'500,
                                         .userName = "asha",
                                         .role = "staff",
                                         .module = "customers",
                                         .action = "collected",
                                         .summary = "Collected 200.00 from Ravi",
                                         .entityId = "c7",
                                         .before = "500.00",
                                         .after = "300.00"}));
    EXPECT_EQ(entries[1].userName, "This device");
    EXPECT_EQ(entries[1].role, "owner");
}

// Read back through the same log with no turn in between: an entry can be seen as soon as record
// returns, before it is flushed. The role also shows that a staff role is trimmed.
TEST_F(ActivityLogTest, TheDisplayNameAndStaffRoleComeFirst) {
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(" cashier "));
    m_log.record("created", "bills", "INV-1", {.entityId = "b1"});
    const QList<ActivityEntry> entries = m_log.load();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].userName, "Asha");
    EXPECT_EQ(entries[0].role, "cashier");
}

// The edit comes 3 s after the save, so it takes over the stored line: its summary and time
// replace the first ones while the action stays "created".
TEST_F(ActivityLogTest, ABillSavedAndEditedSoonAfterIsOneCreatedLineUnderOneKey) {
    m_log.record("created", "bills", "INV-1 450.00", {.entityId = "b1"});
    m_clock.advance(3000);
    m_log.record("updated", "bills", "INV-1 475.00", {.entityId = "b1", .after = "475.00"});
    const QList<ActivityEntry> entries = m_log.load();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].action, "created");
    EXPECT_EQ(entries[0].summary, "INV-1 475.00");
    EXPECT_EQ(entries[0].atMs, m_clock.nowMs());
    // The load shows one line; the length shows that no second key was left in the box.
    EXPECT_EQ(box().length(), 1u);
}

// The last edit comes 35 s after the bill was created, far outside the window, and still merges:
// each edit is measured from the save before it, 7 s earlier, because a merged entry takes the
// later time.
TEST_F(ActivityLogTest, AChainOfQuickEditsKeepsMerging) {
    m_log.record("created", "bills", "450.00", {.entityId = "b1"});
    for (int edit = 0; edit < 5; ++edit) {
        m_clock.advance(7000);
        m_log.record("updated", "bills", "475.00", {.entityId = "b1"});
    }
    const QList<ActivityEntry> entries = reloaded();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].action, "created");
    EXPECT_EQ(entries[0].atMs, m_clock.nowMs());
    EXPECT_EQ(entries[0].summary, "475.00");
}

// Summaries run from 0 to 1,000, which is 1,001 records, and stock entries do not merge, so just
// the last one goes over the cap and drops one entry.
TEST_F(ActivityLogTest, TheThousandAndFirstEntryPushesOutTheOldest) {
    for (int i = 0; i < ActivityLog::kMaxEntries + 1; ++i) {
        m_log.record("IN", "stock", QString::number(i));
        m_clock.advance(1);
    }
    const QList<ActivityEntry> entries = reloaded();
    ASSERT_EQ(entries.size(), ActivityLog::kMaxEntries);
    EXPECT_EQ(entries.first().summary, "1000");
    EXPECT_EQ(entries.last().summary, "1");  // entry 0 fell away
    EXPECT_EQ(box().length(), std::size_t(ActivityLog::kMaxEntries));
}

// Two logs over one box each remember the sequence their own last write left, and must notice what
// the other has written since.
TEST_F(ActivityLogTest, WhatAnotherWriterStoredMeanwhileIsKept) {
    ActivityLog other(box(), m_clock);
    m_log.record("changed", "settings", "first");
    other.record("changed", "settings", "second");
    // This log last saw key 1 as the newest. The changed key print makes it walk the keys and find
    // 2, so "third" goes under key 3; trusting what it remembered would overwrite "second".
    m_log.record("changed", "settings", "third");
    EXPECT_EQ(summariesOf(m_log.load()), (QStringList{"third", "second", "first"}));
    EXPECT_EQ(summariesOf(other.load()), (QStringList{"third", "second", "first"}));

    // Emptied by another hand: the next entry starts the trail again.
    box().clear();
    // The remembered count and newest key no longer fit the emptied box, so the walk finds nothing
    // and the numbering starts at 1 again.
    m_log.record("changed", "settings", "after the trail was emptied");
    EXPECT_EQ(summariesOf(reloaded()), QStringList{"after the trail was emptied"});
}

// Another writer's entry put over the newest key leaves the trail's keys as they were: the next
// save of the first bill must see that entry, not the one this log wrote there, and not merge.
TEST_F(ActivityLogTest, AnEntryAnotherWriterPutUnderTheNewestKeyIsWhatTheNextSaveMeets) {
    m_log.record("created", "bills", "INV-1", {.entityId = "b1"});
    const std::vector<stowbox::Key> keys = box().keys();
    ASSERT_EQ(keys.size(), 1u);
    // Same key, other text: the key print still matches, so the comparison of the stored text
    // alone tells the log that its remembered entry is out of date.
    box().put(keys[0], Value(writeJsonUtf8(entry("bills", "created", "b2", m_clock.nowMs(), "INV-2").toJson())));
    m_clock.advance(1000);
    // One second later and for the same bill, this would merge with the remembered "INV-1" and
    // overwrite "INV-2". Against the stored b2 entry it gets a key of its own.
    m_log.record("updated", "bills", "INV-1 again", {.entityId = "b1"});
    EXPECT_EQ(summariesOf(reloaded()), (QStringList{"INV-1 again", "INV-2"}));
}

TEST_F(ActivityLogTest, TheCapCountsTheEntriesAnotherWriterAddedSinceThisLogsLastRecord) {
    // This log knows the trail as its own last record left it; another writer's entries since
    // must still push out the oldest.
    m_log.record("IN", "stock", "mine");
    ActivityLog other(box(), m_clock);
    // "mine" and these 1,000 make 1,001, so the other log's last record already pushes out "mine".
    for (int i = 0; i < ActivityLog::kMaxEntries; ++i) other.record("IN", "stock", QString::number(i));
    // A walk counts 1,000 entries, this one makes 1,001, and "0" goes. Counting from its own last
    // record, the log would take the trail to hold two entries and drop nothing.
    m_log.record("IN", "stock", "mine again");
    EXPECT_EQ(box().length(), std::size_t(ActivityLog::kMaxEntries));
    const QList<ActivityEntry> entries = reloaded();
    ASSERT_EQ(entries.size(), ActivityLog::kMaxEntries);
    EXPECT_EQ(entries.first().summary, "mine again");
    EXPECT_EQ(entries.last().summary, "1");  // "mine" and "0" fell away
}

// Measures the growth of the box's file, because a record that rewrote the whole trail would read
// back just the same.
TEST_F(ActivityLogTest, ARecordWritesItsOwnEntryAloneWhateverTheTrailHolds) {
    // A bill's line beside a full trail: what lands in the file is that line, not the trail.
    for (int i = 0; i < ActivityLog::kMaxEntries; ++i) m_log.record("IN", "stock", "Tea \"in\"\n");
    // Flushed before the size is taken, so that the growth measured below belongs to the one
    // record that follows.
    m_log.flush();
    const QString file = m_db.folder() + "/" + ActivityLog::kBoxName + ".stowbox";
    const qint64 before = QFileInfo(file).size();
    // Makes sure the trail is large enough for the limit of 1,000 bytes below to tell one entry
    // from a rewrite.
    ASSERT_GT(before, 100'000) << file.toStdString();

    // The trail is full, so the growth also takes in whatever dropping the oldest entry writes.
    m_log.record("created", "bills", "Bill INV-7 · ₹1,234.50", {.entityId = "b7", .after = "₹1,234.50 · CASH"});
    m_log.flush();
    const qint64 grown = QFileInfo(file).size() - before;
    EXPECT_GT(grown, 0);
    EXPECT_LT(grown, 1000) << "the record wrote " << grown << " bytes";
    EXPECT_EQ(reloaded().first().summary, "Bill INV-7 · ₹1,234.50");
}

// Entry i lies under key i + 1, and the nine numbers divisible by three are the stock entries. The
// first page takes 24 and 21 and passes over 23 and 22; it then hands on key 21, which holds entry
// 20.
TEST_F(ActivityLogTest, PagesFollowOnWithoutGapsOrRepeats) {
    for (int i = 0; i < 25; ++i) {
        m_log.record("IN", i % 3 == 0 ? "stock" : "items", QString::number(i));
        m_clock.advance(10);
    }
    const auto stock = [](const ActivityEntry& each) { return each.module == "stock"; };
    QStringList walked;
    std::optional<ActivityLog::ReadFrom> from;
    int pages = 0;
    do {
        const ActivityLog::Page page = m_log.read(stock, 2, from);
        EXPECT_LE(page.entries.size(), 2);
        walked << summariesOf(page.entries);
        from = page.next;
        // Ends the test if a page keeps handing back a place to go on from, which would otherwise
        // loop without end.
        ASSERT_LT(++pages, 10);
    } while (from);
    EXPECT_EQ(walked, (QStringList{"24", "21", "18", "15", "12", "9", "6", "3", "0"}));
    // Nine matches in pages of two make four full pages and one with the last entry.
    EXPECT_EQ(pages, 5);
    EXPECT_EQ(m_log.read({}, 3).entries.size(), 3);
    // Keys 2 and 1 hold the entries 1 and 0: the key given as the start is itself read.
    EXPECT_EQ(summariesOf(m_log.read({}, 2, 2).entries), (QStringList{"1", "0"}));  // from the second key down
    EXPECT_TRUE(m_log.read({}, 0).entries.isEmpty());
}

// The damaged values are an array, a cut-off object, JSON null and a number among others: text
// that does not parse, JSON of another kind, and a value that is no text.
TEST_F(ActivityLogTest, StoredValuesThatAreNoEntriesArePassedOverAndTheNextRecordGoesOn) {
    const Value damaged[] = {Value(""), Value("[{\"id\":\"1\"}]"), Value("{\"id\":\"1\""), Value("null"), Value(42)};
    std::uint32_t key = 0;
    // The time is stored as text here, and the last check of the test expects it to be read as the
    // number 1700.
    box().put(++key, Value(R"({"action":"created","atMs":"1700","summary":"kept"})"));
    for (const Value& value : damaged) box().put(++key, value);
    EXPECT_EQ(summariesOf(m_log.load()), QStringList{"kept"});

    // The newest key, 6, holds the number 42, which reads as no entry. There is nothing to merge
    // with, so the record goes under key 7 and leaves the damaged values where they are.
    m_log.record("deleted", "items", "Removed Tea");
    EXPECT_EQ(summariesOf(m_log.load()), (QStringList{"Removed Tea", "kept"}));
    EXPECT_EQ(m_log.load().last().atMs, 1700);
}

TEST_F(ActivityLogTest, TheListOlderVersionsKeptMovesOnceOldestUnderTheFirstKey) {
    QList<ActivityEntry> list;
    // Prepending puts the latest first, the order of the old list: summaries 2, 1, 0 at the times
    // 1002, 1001, 1000.
    for (int i = 0; i < 3; ++i) list.prepend(entry("stock", "IN", "", 1000 + i, QByteArray::number(i).constData()));
    m_db.settings().put("activity_log_v1", Value(storedList(list)));

    EXPECT_EQ(ActivityLog::moveStoredList(m_db.settings(), box()), 3u);
    EXPECT_FALSE(m_db.settings().containsKey("activity_log_v1"));
    // Comparing whole entries shows that the move keeps each field and the newest-first order.
    EXPECT_EQ(reloaded(), list);
    EXPECT_EQ(box().keys().front(), stowbox::Key(1));
    // With the setting gone, the second call returns before it clears anything; otherwise it would
    // wipe the entries just moved.
    EXPECT_EQ(ActivityLog::moveStoredList(m_db.settings(), box()), 0u) << "moved twice";

    // The numbering goes on from the moved list: three entries lie under keys 1 to 3, so this one
    // gets key 4 and reads first.
    m_log.record("created", "bills", "3", {.entityId = "b3"});
    EXPECT_EQ(summariesOf(m_log.load()), (QStringList{"3", "2", "1", "0"}));
}

TEST_F(ActivityLogTest, AMoveStoppedHalfWayIsMadeAgainWhole) {
    // The entries landed, the stop came before the setting went: the next open moves them again.
    const QList<ActivityEntry> list = {entry("bills", "voided", "b2", 2000, "newer"),
                                       entry("bills", "created", "b1", 1000, "older")};
    m_db.settings().put("activity_log_v1", Value(storedList(list)));
    // The oldest entry alone, under the key the move would give it, stands for a move that did not
    // get to its end.
    box().put(1, Value(writeJsonUtf8(list[1].toJson())));

    EXPECT_EQ(ActivityLog::moveStoredList(m_db.settings(), box()), 2u);
    EXPECT_EQ(reloaded(), list);
    // The box is cleared before the list is moved again, so nothing of the first attempt is left
    // beside the two entries.
    EXPECT_EQ(box().length(), 2u);
}

// Keeping an unreadable setting would bring the same failed move at each open, so it is removed
// although it yields nothing.
TEST_F(ActivityLogTest, AnUnreadableOldListGoesWithNothingMoved) {
    for (const char* text : {"", "{\"id\":\"1\"}", "[{\"id\":\"1\"", "null"}) {
        SCOPED_TRACE(text);
        m_db.settings().put("activity_log_v1", Value(text));
        EXPECT_EQ(ActivityLog::moveStoredList(m_db.settings(), box()), 0u);
        EXPECT_FALSE(m_db.settings().containsKey("activity_log_v1"));
        EXPECT_TRUE(m_log.load().isEmpty());
    }
    // Elements that are no objects are skipped.
    m_db.settings().put("activity_log_v1", Value(R"([{"action":"created","atMs":"1700"},7,"x",{"action":"voided"}])"));
    // Two of the four elements are objects. The second has no time and still counts, since an
    // object is all the move asks for.
    EXPECT_EQ(ActivityLog::moveStoredList(m_db.settings(), box()), 2u);
    const QList<ActivityEntry> entries = m_log.load();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].atMs, 1700);
    EXPECT_EQ(entries[1].action, "voided");
}

// Over an engine whose disk a test can cut as a power cut does, and count syncs and reads of.
class ActivityLogOnDiskTest : public ::testing::Test {
protected:
    using Operation = stowbox::FaultInjectingFileSystem::Operation;

    // The engine is restarted over the fault-injecting disk before the log opens its box, so that
    // the log's writes, syncs and reads go through the disk the tests count and cut.
    ActivityLogOnDiskTest() {
        m_stowbox->restart(m_disk);
        m_log = std::make_unique<ActivityLog>(m_stowbox->lazyBox(ActivityLog::kBoxName), m_clock);
    }
    std::string file() const { return (m_folder.path() + "/" + ActivityLog::kBoxName + ".stowbox").toStdString(); }
    std::size_t syncs() const { return m_disk->count(Operation::Sync); }
    // The process ends here: nothing it would still do reaches the disk, the log's and the
    // engine's flushes at their end included.
    void kill() {
        // The faults are persistent from the first call on, so each later attempt at one of these
        // operations fails as well.
        for (Operation operation :
             {Operation::Write, Operation::Sync, Operation::Truncate, Operation::Rename, Operation::SyncDirectory})
            m_disk->failNth(operation, 1, stowbox::FaultInjectingFileSystem::Persistence::Persistent);
        // The log goes before the engine, because its destructor flushes the box. That flush fails
        // here, and since flush catches the error the destructor ends normally.
        m_log.reset();
        m_stowbox.reset();
        // Cleared once both are gone, so that the disk works again for whatever the test does
        // next.
        m_disk->clearFaults();
    }

    QTemporaryDir m_folder;  // declared first: it outlives the engine
    std::shared_ptr<stowbox::FaultInjectingFileSystem> m_disk = std::make_shared<stowbox::FaultInjectingFileSystem>();
    std::unique_ptr<test::TempStowbox> m_stowbox = std::make_unique<test::TempStowbox>(m_folder.path());
    test::FakeClock m_clock;
    // Declared last and so destroyed first: the flush in its destructor still finds the engine it
    // writes through.
    std::unique_ptr<ActivityLog> m_log;
};

TEST_F(ActivityLogOnDiskTest, AnEntryIsSyncedOnTheTurnAfterItsActionUnlessACommitTookTheBoxAlong) {
    // The run's first write waits for the disk once, for the commit log to name the boxes it may
    // have to cut back after a power cut.
    m_stowbox->box("settings").put("opened", Value(1));
    std::size_t before = syncs();
    m_log->record("deleted", "items", "Removed Tea");
    // The second record finds a flush already waiting and schedules none, so one turn makes both
    // entries durable.
    m_log->record("deleted", "items", "Removed Coffee");
    EXPECT_EQ(syncs(), before) << "the action itself waited for the disk";
    QCoreApplication::processEvents();
    EXPECT_GT(syncs(), before) << "nothing made the entries durable";

    // A bill's line goes with the bill's commit, and its turn then has nothing left to sync.
    m_log->record("created", "bills", "Bill INV-1", {.entityId = "b1"});
    stowbox::Box<Value> settings = m_stowbox->box("settings");
    settings.put("last_bill_id", Value("b1"));
    stowbox::flushTogether(settings, m_log->box());
    // Counted after the commit, so that the syncs of the commit itself are not laid to the turn
    // that follows. The flush the record scheduled still runs in that turn.
    before = syncs();
    QCoreApplication::processEvents();
    EXPECT_EQ(syncs(), before) << "the turn after the commit synced again";

    // What was synced outlives a power cut; what was not is gone.
    m_log->record("changed", "settings", "Round off on");
    // No turn of the event loop runs between the record and the kill, so this entry's flush has
    // not happened yet.
    kill();
    m_disk->cutAsAPowerCut();
    // A new engine over the same folder sees just what the cut left in the files.
    test::TempStowbox reopened(m_folder.path());
    EXPECT_EQ(summariesOf(ActivityLog(reopened.lazyBox(ActivityLog::kBoxName), m_clock).load()),
              (QStringList{"Bill INV-1", "Removed Coffee", "Removed Tea"}));
}

// The clock stands still here, yet no two entries merge, because each bill has an id of its own;
// the trail therefore holds all 1,000.
TEST_F(ActivityLogOnDiskTest, AFirstPageReadsOnlyAboutItsOwnEntries) {
    for (int i = 0; i < ActivityLog::kMaxEntries; ++i)
        m_log->record("created", "bills", QStringLiteral("Bill INV-%1 · ₹1,234.50").arg(i), {.entityId = QString::number(i)});
    // Ending the log flushes its entries, and the restart gives the new log a freshly opened
    // engine that did not itself write them.
    m_log.reset();
    m_stowbox->restart(m_disk);
    const ActivityLog log(m_stowbox->lazyBox(ActivityLog::kBoxName), m_clock);
    const std::uint64_t wholeFile = QFileInfo(QString::fromStdString(file())).size();
    // Taken after the log has its box, so that just the bytes fetched by the page itself are
    // counted.
    const std::uint64_t before = m_disk->bytesRead(file());

    const ActivityLog::Page page = log.read({}, 50);
    ASSERT_EQ(page.entries.size(), 50);
    EXPECT_EQ(page.entries.first().summary, "Bill INV-999 · ₹1,234.50");
    const std::uint64_t read = m_disk->bytesRead(file()) - before;
    // Fifty entries are a twentieth of the trail. The limit of a fifth leaves room for reading
    // around them but not for loading the whole file.
    EXPECT_LT(read, wholeFile / 5) << read << " of " << wholeFile << " bytes read for 50 of 1,000 entries";
}

}  // namespace
}  // namespace morvane
