// The last-unit warning against other counters' sync times, and today's stock-floor notices, read
// from what the last pull stored.
#include "features/inventory/data/stock_trust.h"

#include <gtest/gtest.h>

#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

using nlohmann::ordered_json;

const QString kStaleTail = QStringLiteral(
    " has not synced with this phone. Selling the last unit can leave a bill that does not match the shelf. The "
    "bill will still save if you continue.");

// Sets up this phone as synced at kMySync, with one stored product, tea, at a stock of 1. The
// trust object is built from the shop's boxes, sync metadata and clock, so shop must stay declared
// before it, and tests change what trust sees through the shop.
class StockTrustTest : public ::testing::Test {
protected:
    StockTrustTest() {
        shop.syncMeta().setLastSyncMs(kMySync);
        shop.store(test::StockTestShop::productOf("tea", 1));
    }

    void peers(const ordered_json& list) { trust.savePeers(&list); }

    // copiedStock matters only for a product the shop has not stored, such as "custom-1"; for tea
    // the stored 1 wins over the default 0.
    static CartItem lineOf(const char* productId, double qty, double copiedStock = 0) {
        CartItem item;
        item.product = test::StockTestShop::productOf(productId, copiedStock);
        item.quantity = qty;
        return item;
    }

    static constexpr std::int64_t kMySync = 1'700'000'000'000;
    test::StockTestShop shop;
    StockTrust trust{shop.boxes().settings, shop.boxes().products, shop.syncMeta(), shop.clock};
};

// Runs each case against the same trust object; the list saved for a case replaces the one before,
// so no case builds on another.
TEST_F(StockTrustTest, ALastUnitSaleWarnsOfTheFirstPeerNotSyncedWithinFifteenSeconds) {
    struct Case {
        const char* name;
        ordered_json peers;
        QList<CartItem> cart;
        std::optional<QString> warning;
    };
    // A gap of 20,000 ms is beyond the window, and the spaces check that the name is trimmed.
    const ordered_json behind = {{"device_name", " Counter 2 "}, {"last_sync_ms", kMySync - 20'000}};
    // Exactly 15,000 ms ahead, the edge that still counts as synced. Listed before the stale peer,
    // it shows that the search passes over a fresh one.
    const ordered_json close = {{"device_name", "Counter 3"}, {"last_sync_ms", kMySync + 15'000}};
    // Has no last_sync_ms, which reads as 0 and so as stale, and a blank name, which brings in the
    // fallback.
    const ordered_json unknown = {{"device_id", 7}, {"device_name", "  "}};
    const Case cases[] = {
        {"no peers", ordered_json::array(), {lineOf("tea", 1)}, std::nullopt},
        {"a peer 20 s behind", {close, behind}, {lineOf("tea", 1)}, "Counter 2" + kStaleTail},
        {"peers within 15 s either way", {close, {{"last_sync_ms", kMySync - 15'000}}}, {lineOf("tea", 1)},
         std::nullopt},
        {"a peer that never synced has no name", {unknown}, {lineOf("tea", 1)}, "Another counter" + kStaleTail},
        {"units remain after the sale", {behind}, {lineOf("tea", 0.5)}, std::nullopt},
        {"more than the stock", {behind}, {lineOf("tea", 2.5)}, "Counter 2" + kStaleTail},
        {"a custom item counts by its own copy", {behind}, {lineOf("custom-1", 1, 1)}, "Counter 2" + kStaleTail},
        {"nothing on hand", {behind}, {lineOf("custom-1", 1, 0)}, std::nullopt},
        {"a peer that is not an object is no peer", {7, "x"}, {lineOf("tea", 1)}, std::nullopt},
        {"a sync time that is no number spoils the list", {behind, {{"last_sync_ms", "soon"}}}, {lineOf("tea", 1)},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peers(c.peers);
        EXPECT_EQ(trust.lastUnitWarning(c.cart), c.warning);
    }
}

// The peer's time of 5 is only 5 ms from this device's 0, so the warning can come only from the
// check for an own time of 0.
TEST_F(StockTrustTest, EveryPeerIsStaleWhileThisDeviceNeverSynced) {
    shop.syncMeta().setLastSyncMs(0);
    peers({{{"device_name", "Counter 3"}, {"last_sync_ms", 5}}});
    EXPECT_EQ(trust.lastUnitWarning({lineOf("tea", 1)}), "Counter 3" + kStaleTail);
}

TEST_F(StockTrustTest, APullWithoutAListKeepsTheStoredOne) {
    peers({{{"device_name", "Counter 2"}}});
    trust.savePeers(nullptr);
    const ordered_json notAList = {{"device_name", "x"}};
    trust.savePeers(&notAList);
    EXPECT_EQ(trust.peers(), QList<PeerDeviceSync>({{"Counter 2", 0}}));
    // Written straight to the box, past the array check in saveList, to reach the reader's
    // handling of text that is not JSON.
    shop.boxes().settings.put("peer_devices_v1", stowbox::Value("not json"));
    EXPECT_TRUE(trust.peers().isEmpty());
}

TEST_F(StockTrustTest, OnlyTodaysFloorNoticesAreShownAndOnesWithoutADateEveryDay) {
    shop.clock.setNowMs(1'699'963'200'000);  // noon UTC: one calendar day in every time zone near it
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(shop.clock.nowMs());
    const auto localText = [](const QDateTime& time) { return time.toString("yyyy-MM-dd HH:mm:ss").toStdString(); };
    // Yesterday's Rice is the one entry left out. Notice 3 has a time that does not parse and
    // stays, with its id 3.0 read as 3; notice 4 carries a UTC time of the same day.
    const ordered_json floors = {
        {{"id", 1}, {"product_name", "Tea"}, {"bill_no", "INV-9"}, {"created_at", localText(now)}},
        {{"id", 2}, {"product_name", "Rice"}, {"created_at", localText(now.addDays(-1))}},
        {{"id", 3.0}, {"product_name", " "}, {"bill_no", " "}, {"created_at", "whenever"}},
        {{"id", 4}, {"product_name", "Dal"}, {"created_at", now.toUTC().toString(Qt::ISODate).toStdString()}},
    };
    trust.saveFloors(&floors);
    const QList<StockFloorNotice> today = trust.floorsToday();
    // Stops the test on a wrong size, since the checks below index the list.
    ASSERT_EQ(today.size(), 3);
    EXPECT_EQ(today[0].label(), "Tea on bill INV-9 was clamped to 0. The bill stayed. The shelf may not match.");
    EXPECT_EQ(today[1].id, 3);
    EXPECT_EQ(today[1].label(), "A product was clamped to 0. The bill stayed. The shelf may not match.");
    EXPECT_EQ(today[2].productName, "Dal");

    // Without created_at the entry passes the day check, so its id is read, fails as a number and
    // empties the result.
    const ordered_json badId = {{{"id", "seven"}, {"product_name", "Tea"}}};
    trust.saveFloors(&badId);
    EXPECT_TRUE(trust.floorsToday().isEmpty());
}

}  // namespace
}  // namespace morvane
