// The local log of what staff did on the floor, and the recent products of table orders.
#include "features/restaurant/data/restaurant_audit_log.h"

#include <gtest/gtest.h>

#include "core/data/stored_fields.h"
#include "features/restaurant/data/recent_orders_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

TEST(RestaurantAuditLogTest, EntriesGoFirstWithEveryKeyAndTheOldestFallOff) {
    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    test::FakeClock clock(1'700'000'000'123);
    RestaurantAuditLog log(settings, clock, [] { return QStringLiteral("ravi"); });
    // The stored text is cut-off JSON. The next entry must replace it and stand alone, not fail.
    settings.put(RestaurantAuditLog::kKey, storedText(QStringLiteral("{broken")));
    log.log({.action = "clear_table", .tableId = "tbl_1"});
    const Json first = log.entries();
    ASSERT_EQ(first.size(), 1u);
    // The id is the clock's 1,700,000,000,123 ms in microseconds, hence the three zeros at its
    // end. Comparing the text also fixes the order of the keys and the nulls for the fields left
    // out.
    EXPECT_EQ(first[0].dump(), R"({"id":"1700000000123000","atMs":1700000000123,"action":"clear_table",)"
                               R"("tableId":"tbl_1","tableLabel":null,"sessionId":null,"details":null,"user":"ravi"})");
    // Fills the log to its limit, newest first, from "300" down to "1". Logging "301" pushes out
    // "1", so the last place, index 299, then holds "2".
    Json full = Json::array();
    for (int i = 300; i >= 1; --i) full.push_back({{"action", "hold_session"}, {"tableId", std::to_string(i)}});
    settings.put(RestaurantAuditLog::kKey, storedText(QString::fromStdString(full.dump())));
    log.log({.action = "clear_table", .tableId = "301"});
    const Json all = log.entries();
    ASSERT_EQ(all.size(), 300u);
    EXPECT_EQ(all[0]["tableId"], "301");
    EXPECT_EQ(all[299]["tableId"], "2");  // the oldest entry went
}

TEST(RecentOrdersStoreTest, TheNewestProductGoesFirstOnceAndTwentyAreKept) {
    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    RecentOrdersStore recent(settings);
    settings.put(RecentOrdersStore::kKey, storedText(QStringLiteral("p3, ,p7,,  p9 ")));
    EXPECT_EQ(recent.ids(), (QStringList{"p3", "p7", "p9"}));
    // The padded id must match the stored p7 and move it to the front, not add a second one. The
    // text written back has lost its blanks and empty pieces.
    recent.record(QStringLiteral(" p7 "));
    EXPECT_EQ(settings.get(RecentOrdersStore::kKey), stowbox::Value("p7,p3,p9"));
    recent.record(QStringLiteral("  "));
    EXPECT_EQ(recent.ids().size(), 3);

    QStringList twenty;
    for (int i = 1; i <= 20; ++i) twenty.append(QStringLiteral("q%1").arg(i));
    settings.put(RecentOrdersStore::kKey, storedText(twenty.join(',')));
    // The list held q1 to q20, so "new" pushes out q20. Recording q19 afterwards only moves it
    // from the end to the front, and the count stays at 20.
    recent.record(QStringLiteral("new"));
    EXPECT_EQ(recent.ids().size(), 20);
    EXPECT_EQ(recent.ids().front(), "new");
    EXPECT_EQ(recent.ids().back(), "q19");
    recent.record(QStringLiteral("q19"));
    EXPECT_EQ(recent.ids().front(), "q19");
    EXPECT_EQ(recent.ids().size(), 20);

    // A number in place of the text reads as no ids.
    settings.put(RecentOrdersStore::kKey, 7);
    EXPECT_TRUE(recent.ids().isEmpty());
}

}  // namespace
}  // namespace morvane
