// The audit trail: repeated saves of one bill folded into one line, the cap of 1,000, who is
// recorded, the store after the action, and stored values that cannot be read.
#include "core/activity/activity_log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/auth/auth_session.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;

ActivityEntry entry(const char* module, const char* action, const char* entityId, std::int64_t atMs,
                    const char* summary = "") {
    return ActivityEntry{.id = QString::number(atMs * 1000),
                         .atMs = atMs,
                         .module = module,
                         .action = action,
                         .summary = summary,
                         .entityId = entityId};
}

TEST(ActivityLogPrepend, OnlySavesOfOneBillWithinEightSecondsMerge) {
    constexpr std::int64_t t0 = 1'700'000'000'000;
    struct Case {
        const char* name;
        ActivityEntry newest;
        ActivityEntry added;
        qsizetype length;
        const char* firstAction;
    };
    const Case cases[] = {
        {"created then updated 3 s later", entry("bills", "created", "b1", t0),
         entry("bills", "updated", "b1", t0 + 3000), 1, "created"},
        {"just inside the window", entry("bills", "created", "b1", t0),
         entry("bills", "updated", "b1", t0 + 7999), 1, "created"},
        {"8 s apart", entry("bills", "created", "b1", t0), entry("bills", "updated", "b1", t0 + 8000), 2,
         "updated"},
        {"updated then updated", entry("bills", "updated", "b1", t0),
         entry("bills", "updated", "b1", t0 + 1000), 1, "updated"},
        {"updated then created", entry("bills", "updated", "b1", t0),
         entry("bills", "created", "b1", t0 + 1000), 1, "created"},
        {"a void never merges", entry("bills", "created", "b1", t0),
         entry("bills", "voided", "b1", t0 + 1000), 2, "voided"},
        {"nor after a void", entry("bills", "voided", "b1", t0), entry("bills", "updated", "b1", t0 + 1000),
         2, "updated"},
        {"no record id", entry("bills", "created", "", t0), entry("bills", "updated", "", t0 + 1000), 2,
         "updated"},
        {"another bill", entry("bills", "created", "b1", t0), entry("bills", "updated", "b2", t0 + 1000), 2,
         "updated"},
        {"items never merge", entry("items", "created", "p1", t0), entry("items", "updated", "p1", t0 + 1000),
         2, "updated"},
        {"an earlier time", entry("bills", "created", "b1", t0), entry("bills", "updated", "b1", t0 - 1), 2,
         "updated"},
    };
    const ActivityEntry older = entry("items", "deleted", "p9", t0 - 60'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ActivityEntry> list = ActivityLog::prepend({c.newest, older}, c.added);
        ASSERT_EQ(list.size(), c.length + 1);
        EXPECT_EQ(list.first(), c.added.copyWith(c.firstAction));
        EXPECT_EQ(list.last(), older);
    }
}

TEST(ActivityLogPrepend, AChainOfQuickEditsKeepsMerging) {
    QList<ActivityEntry> list;
    std::int64_t at = 1'700'000'000'000;
    list = ActivityLog::prepend(list, entry("bills", "created", "b1", at, "450.00"));
    for (int edit = 0; edit < 5; ++edit)
        list = ActivityLog::prepend(list, entry("bills", "updated", "b1", at += 7000, "475.00"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().action, "created");
    EXPECT_EQ(list.first().atMs, at);
    EXPECT_EQ(list.first().summary, "475.00");
}

TEST(ActivityLogPrepend, TheThousandAndFirstEntryPushesOutTheOldest) {
    QList<ActivityEntry> list;
    for (int i = 0; i < ActivityLog::kMaxEntries; ++i) list.prepend(entry("stock", "IN", "", i));
    list = ActivityLog::prepend(list, entry("stock", "IN", "", 5000));
    ASSERT_EQ(list.size(), ActivityLog::kMaxEntries);
    EXPECT_EQ(list.first().atMs, 5000);
    EXPECT_EQ(list.last().atMs, 1);  // entry 0 fell away
}

class ActivityLogTest : public ::testing::Test {
protected:
    void storeLog(const char* text) { m_db.settings().put("activity_log_v1", Value(text)); }
    // The turn of the event loop after the action that recorded.
    static void nextTurn() { QCoreApplication::processEvents(); }

    test::TempShopDatabase m_db;
    test::FakeClock m_clock{1'700'000'000'000};
    ActivityLog m_log{m_db.settings(), m_clock};
};

TEST_F(ActivityLogTest, RecordsWhoActedNewestFirstAndSurvivesAReload) {
    m_log.record("changed", "settings", "Language set to Marathi");
    test::TempShopDatabase::signIn(
        AuthUser{.id = 40, .username = " asha ", .isStaff = true, .displayName = "  "});
    m_clock.advance(1500);
    m_log.record("collected", "customers", "Collected 200.00 from Ravi",
                 {.entityId = "c7", .before = "500.00", .after = "300.00"});
    nextTurn();

    const QList<ActivityEntry> entries = ActivityLog(m_db.settings(), m_clock).load();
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

TEST_F(ActivityLogTest, TheDisplayNameAndStaffRoleComeFirst) {
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(" cashier "));
    m_log.record("created", "bills", "INV-1", {.entityId = "b1"});
    const QList<ActivityEntry> entries = m_log.load();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].userName, "Asha");
    EXPECT_EQ(entries[0].role, "cashier");
}

TEST_F(ActivityLogTest, ABillSavedAndEditedSoonAfterIsOneCreatedLine) {
    m_log.record("created", "bills", "INV-1 450.00", {.entityId = "b1"});
    m_clock.advance(3000);
    m_log.record("updated", "bills", "INV-1 475.00", {.entityId = "b1", .after = "475.00"});
    const QList<ActivityEntry> entries = m_log.load();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].action, "created");
    EXPECT_EQ(entries[0].summary, "INV-1 475.00");
    EXPECT_EQ(entries[0].atMs, m_clock.nowMs());
}

TEST_F(ActivityLogTest, WhatAnotherWriterStoredMeanwhileIsKept) {
    // Each log remembers the list it wrote last; another writer of the same key must not be lost
    // to that memory.
    ActivityLog other(m_db.settings(), m_clock);
    const auto summaries = [this] {
        QStringList texts;
        for (const ActivityEntry& entry : m_log.load()) texts << entry.summary;
        return texts;
    };
    m_log.record("changed", "settings", "first");
    nextTurn();
    other.record("changed", "settings", "second");
    nextTurn();
    m_log.record("changed", "settings", "third");
    EXPECT_EQ(summaries(), (QStringList{"third", "second", "first"}));
    nextTurn();
    EXPECT_EQ(summaries(), (QStringList{"third", "second", "first"}));

    // Emptied while an entry waits: the entry goes onto what is stored when its turn comes.
    m_log.record("changed", "settings", "waiting while the list was emptied");
    storeLog("[]");
    nextTurn();
    EXPECT_EQ(summaries(), QStringList{"waiting while the list was emptied"});
}

TEST_F(ActivityLogTest, TheStoredTextIsTheWholeListAsOneCompactArray) {
    // The log writes its list from the texts of entries it wrote before; what lands must still be
    // the list as one document, also after a merge and once the cap cuts the oldest.
    const auto storedText = [this] { return *m_db.settings().get("activity_log_v1")->tryAs<std::string>(); };
    const auto dumpOf = [](const QList<ActivityEntry>& entries) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const ActivityEntry& each : entries) list.push_back(each.toJson());
        return list.dump();
    };
    QList<ActivityEntry> full;
    for (int i = 0; i < ActivityLog::kMaxEntries; ++i) full.append(entry("stock", "IN", "", 1000 - i, "Tea \"in\"\n"));
    storeLog(dumpOf(full).c_str());

    m_log.record("created", "bills", "Bill 1", {.entityId = "b1"});
    m_clock.advance(1000);
    m_log.record("updated", "bills", "Updated 1 · ₹5.00", {.entityId = "b1"});
    m_clock.advance(9000);
    m_log.record("created", "bills", "Bill 2", {.entityId = "b2"});
    nextTurn();

    const QList<ActivityEntry> entries = m_log.load();
    ASSERT_EQ(entries.size(), ActivityLog::kMaxEntries);
    EXPECT_EQ(entries[0].summary, "Bill 2");
    EXPECT_EQ(entries[1].summary, "Updated 1 · ₹5.00");
    EXPECT_EQ(entries[1].action, "created");
    EXPECT_EQ(entries[2], full[0]);
    EXPECT_EQ(entries.last(), full[ActivityLog::kMaxEntries - 3]);
    EXPECT_EQ(storedText(), dumpOf(entries));
}

TEST_F(ActivityLogTest, EntriesAreStoredTogetherOnTheTurnAfterTheActionOrWhenTheLogGoes) {
    const auto stored = [this] { return m_db.settings().get("activity_log_v1").has_value(); };
    m_log.record("created", "bills", "Bill 1", {.entityId = "b1"});
    m_log.record("voided", "bills", "Bill 0", {.entityId = "b0"});
    EXPECT_FALSE(stored()) << "the action itself wrote the list";
    EXPECT_EQ(m_log.load().size(), 2) << "an entry still waiting is not shown";
    nextTurn();
    EXPECT_EQ(ActivityLog(m_db.settings(), m_clock).load().size(), 2);

    {
        ActivityLog closing(m_db.settings(), m_clock);
        closing.record("deleted", "items", "Removed Tea");
    }
    EXPECT_EQ(ActivityLog(m_db.settings(), m_clock).load().size(), 3) << "a log that went took its entry along";
    nextTurn();  // nothing left to run for the log that went
    EXPECT_EQ(ActivityLog(m_db.settings(), m_clock).load().size(), 3);
}

TEST_F(ActivityLogTest, UnreadableStoredValuesLoadAsAnEmptyLogThatTheNextRecordReplaces) {
    const char* damaged[] = {"", "{\"id\":\"1\"}", "[{\"id\":\"1\"", "null"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        storeLog(text);
        EXPECT_TRUE(m_log.load().isEmpty());
    }
    m_db.settings().put("activity_log_v1", Value(42));
    EXPECT_TRUE(m_log.load().isEmpty());

    m_log.record("deleted", "items", "Removed Tea");
    EXPECT_EQ(m_log.load().size(), 1);
}

TEST_F(ActivityLogTest, ElementsThatAreNoObjectsAreSkipped) {
    storeLog(R"([{"action":"created","atMs":"1700"},7,"x",{"action":"voided"}])");
    const QList<ActivityEntry> entries = m_log.load();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].atMs, 1700);
    EXPECT_EQ(entries[1].action, "voided");
}

}  // namespace
}  // namespace morvane
