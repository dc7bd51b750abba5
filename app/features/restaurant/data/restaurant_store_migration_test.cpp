// The one list of every table session that older versions kept among the settings moves once into
// the floor and the kept days: every session arrives, an element that cannot be read is kept
// aside, and a stop at any write of the move loses nothing.
#include "features/restaurant/data/restaurant_store.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/restaurant/domain/table_json.h"
#include "tests/support/crash_disk.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

const QDateTime kNow(QDate(2026, 12, 18), QTime(13, 0));

// Forty days of bills over six tables, one running table and one of yesterday's bills.
QList<TableSession> olderFloor() {
    QList<TableSession> sessions;
    for (int n = 0; n < 80; ++n) {
        const QDateTime at = kNow.addSecs(-86400 - 3600 - n * 43200);
        sessions.append({.id = QStringLiteral("s%1").arg(n), .tableId = QStringLiteral("tbl_%1").arg(n % 6 + 1),
                         .openedAt = at.addSecs(-3600), .updatedAt = at, .closedAt = at,
                         .kots = {KotTicket{.id = QStringLiteral("k%1").arg(n), .kotNumber = 1, .createdAt = at}},
                         .status = n % 9 == 4 ? TableSessionStatus::cancelled : TableSessionStatus::billed});
    }
    sessions.append({.id = "running", .tableId = "tbl_7", .openedAt = kNow, .updatedAt = kNow});
    return sessions;
}

std::string olderListText() {
    Json list = Json::array();
    for (const TableSession& session : olderFloor()) list.push_back(tableSessionToJson(session));
    list.push_back(Json{{"id", "damaged"}, {"guestCount", "two"}});
    list.push_back(5);
    return list.dump();
}

QSet<QString> idsOf(const QList<TableSession>& sessions) {
    QSet<QString> ids;
    for (const TableSession& session : sessions) ids.insert(session.id);
    return ids;
}

// An engine over `folder`, through `disk` when given, before any box opens.
struct Engine {
    Engine(const QString& folder, std::shared_ptr<stowbox::FileSystem> disk) : stowbox(folder) {
        if (disk) stowbox.restart(std::move(disk));
    }
    test::TempStowbox stowbox;
};

struct RestaurantShop : Engine {
    explicit RestaurantShop(const QString& folder, std::shared_ptr<stowbox::FileSystem> disk = nullptr)
        : Engine(folder, std::move(disk)) {}
    QList<TableSession> everySession() const { return store.sessionsFor(kNow.addDays(-60), kNow); }

    test::FakeClock clock{kNow.toMSecsSinceEpoch()};
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    stowbox::Box<stowbox::Value> queueBox = stowbox.box("sync_queue");
    SyncQueue queue{queueBox, clock};
    SyncMeta meta{settings, stowbox.lazyBox("bill_stamps"), stowbox.lazyBox("stock_stamps"), queue, clock};
    RestaurantStore store{{settings, stowbox.box(FloorSessionBox::kBoxName), stowbox.lazyBox(EndedSessionDays::kBoxName)},
                          meta, clock, {}};
};

// What an older version left: the list, its tables, and a push that took all of it, or all but a
// change made after it.
void writeOlderShop(const QString& folder, bool changedAfterThePush = false) {
    RestaurantShop older(folder);
    QList<DiningTable> tables;
    for (int n = 1; n <= 7; ++n) tables.append({.id = QStringLiteral("tbl_%1").arg(n), .sortOrder = n});
    tables.last().status = TableStatus::runningOrder;
    tables.last().activeSessionId = "running";
    older.store.saveTables(tables, false);
    older.settings.put(RestaurantStore::kSessionsKey, stowbox::Value(olderListText()));
    older.meta.setLastPushMs(kNow.toMSecsSinceEpoch());
    if (changedAfterThePush)
        older.meta.touch("restaurant", "sessions", {.atMs = kNow.toMSecsSinceEpoch() + 60'000});
    older.settings.flush();
}

TEST(RestaurantStoreMigrationTest, AnOlderListMovesOnceWithEverySessionAndTheDamagedKeptAside) {
    QTemporaryDir folder;
    writeOlderShop(folder.path());
    {
        RestaurantShop shop(folder.path());
        EXPECT_EQ(shop.store.migrateStoredList(), 81u);
        EXPECT_FALSE(shop.settings.containsKey(RestaurantStore::kSessionsKey));
        const Json unread =
            Json::parse(settingText(shop.settings.get(RestaurantStore::kUnreadSessionsKey)).toStdString(), nullptr, false);
        ASSERT_TRUE(unread.is_array());
        EXPECT_EQ(unread.size(), 2u);
        EXPECT_EQ(shop.store.migrateStoredList(), 0u);  // once
    }
    RestaurantShop reopened(folder.path());
    // The floor keeps the running table, yesterday's bills and each table's last bill.
    const QSet<QString> floor = idsOf(reopened.store.loadSessions());
    EXPECT_LT(floor.size(), 12);
    EXPECT_TRUE(floor.contains("running"));
    EXPECT_TRUE(floor.contains("s0"));
    EXPECT_EQ(idsOf(reopened.everySession()), idsOf(olderFloor()));
    EXPECT_EQ(reopened.everySession().size(), olderFloor().size());
}

// Which session changed after the push the list cannot say: what stays on the floor goes with the
// next push, and what ended days before the push leaves the floor all the same.
TEST(RestaurantStoreMigrationTest, AChangeAfterTheLastPushSendsTheFloorAgainAndStillLetsTheOldDaysGo) {
    QTemporaryDir folder;
    writeOlderShop(folder.path(), true);
    RestaurantShop shop(folder.path());
    shop.store.migrateStoredList();
    const QSet<QString> floor = idsOf(shop.store.loadSessions());
    EXPECT_LT(floor.size(), 20);
    EXPECT_EQ(idsOf(shop.everySession()), idsOf(olderFloor()));
    QSet<QString> pushed;
    const Json payload = shop.store.syncPayload(shop.meta.lastPushMs());
    for (const Json& session : payload["sessions"])
        pushed.insert(QString::fromStdString(session["id"].get<std::string>()));
    EXPECT_EQ(pushed, floor);
}

TEST(RestaurantStoreMigrationTest, AStopAtAnyWriteOfTheMoveLosesNoSession) {
    const QSet<QString> expected = idsOf(olderFloor());
    long stopAt = 1;
    for (;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        QTemporaryDir folder, afterTheCut;
        writeOlderShop(folder.path());
        auto disk = std::make_shared<test::CrashDisk>();
        bool stopped = false;
        {
            RestaurantShop shop(folder.path(), disk);
            struct Stopped {};
            disk->stopBefore(disk->changes() + stopAt, [](const test::SyncedLengths&) { throw Stopped{}; });
            try {
                shop.store.migrateStoredList();
            } catch (const Stopped&) {
                stopped = true;
            }
            disk->kill();
        }
        test::copyAsAPowerCutLeavesIt(folder.path(), afterTheCut.path(), disk->synced());
        RestaurantShop next(afterTheCut.path());
        next.store.migrateStoredList();
        EXPECT_EQ(idsOf(next.everySession()), expected);
        EXPECT_EQ(next.everySession().size(), expected.size());
        EXPECT_FALSE(next.settings.containsKey(RestaurantStore::kSessionsKey));
        if (!stopped) break;
    }
    EXPECT_GT(stopAt, 5) << "the move made too few writes to stop in";
}

}  // namespace
}  // namespace morvane
