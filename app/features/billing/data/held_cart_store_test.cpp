// Parked sales: twelve at most, labels counted from what is parked, the old single cart carried
// over, and a ticket that cannot be read hidden without being lost.
#include "features/billing/data/held_cart_store.h"

#include <gtest/gtest.h>

#include "core/sync/setting_reads.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

// The store and the box helpers work on the same settings, so a test can plant raw text under a
// key, act through the store and then look at what is stored.
class HeldCartStoreTest : public ::testing::Test {
protected:
    stowbox::Box<stowbox::Value> settings() { return shop.boxes().settings; }
    void storeText(const char* key, const char* text) { settings().put(stowbox::Key(key), stowbox::Value(text)); }
    QString textAt(const char* key) { return settingText(settings().get(stowbox::Key(key))); }
    std::optional<HeldTicket> hold(double quantity = 2) {
        return store.saveFromCart(QStringLiteral("98"), QStringLiteral("Asha"), DiscountType::percent,
                                  {line(quantity)}, 10);
    }
    CartItem line(double quantity) {
        CartItem item = CartItem::fromProduct(test::StockTestShop::productOf(QStringLiteral("tea"), 9), {}, quantity);
        item.priceOverride = 45;
        return item;
    }

    test::StockTestShop shop;
    HeldCartStore store{shop.boxes().settings, shop.clock};
};

TEST_F(HeldCartStoreTest, AHeldCartComesBackAsItWasHeld) {
    const std::optional<HeldTicket> held = hold();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->label, "Hold 1");
    EXPECT_EQ(held->lines.at(0).price, 45) << "the override, not the catalogue price";
    EXPECT_EQ(store.loadAll(), QList<HeldTicket>{*held});
    EXPECT_EQ(hold()->label, "Hold 2");
    // The ids must differ even if both holds fall in the same millisecond, which is what the
    // sequence number in them is for.
    EXPECT_NE(store.loadAll()[0].id, store.loadAll()[1].id);

    store.remove(held->id);
    ASSERT_EQ(store.loadAll().size(), 1);
    // One ticket is left after the removal, so the next label is 1 + 1, the same as that of the
    // ticket still parked.
    EXPECT_EQ(hold()->label, "Hold 2") << "labels are not renumbered";
}

TEST_F(HeldCartStoreTest, NothingIsHeldForAnEmptyCartOrAFullStore) {
    EXPECT_EQ(hold(0), std::nullopt);
    // Eleven holds here and a twelfth below fill the store; the attempt after that finds 12
    // already held and gives none.
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(hold());
    EXPECT_EQ(hold()->label, "Hold 12");
    EXPECT_EQ(hold(), std::nullopt);
    EXPECT_EQ(store.loadAll().size(), 12);
}

TEST_F(HeldCartStoreTest, TheOldSingleCartIsCarriedOverOnce) {
    // The third entry has no product id and is dropped, which leaves the two lines expected below.
    storeText(HeldCartStore::kLegacyKey,
              R"([{"productId":"tea","quantity":2},{"productId":"salt","quantity":1},{"productId":"","quantity":3}])");
    const QList<HeldTicket> tickets = store.loadAll();
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0].id, "legacy");
    EXPECT_EQ(tickets[0].label, "Hold 1");
    EXPECT_EQ(tickets[0].lines.size(), 2);
    // This loads a second time, with the new key now present, so the migration returns at its
    // first check.
    EXPECT_TRUE(store.hasHeld());

    test::StockTestShop other;
    other.boxes().settings.put(stowbox::Key(HeldCartStore::kLegacyKey), stowbox::Value("[]"));
    EXPECT_FALSE(HeldCartStore(other.boxes().settings, other.clock).hasHeld());
}

TEST_F(HeldCartStoreTest, ATicketThatCannotBeReadHidesOnlyItselfAndStaysStored) {
    // Each entry meets a different fate: the number as a label makes "bad" unreadable, "empty"
    // reads well but has no lines, and "ok" is shown with its unknown discount type taken as none.
    storeText(HeldCartStore::kKey,
              R"([{"id":"bad","label":7,"lines":[{"productId":"tea","quantity":1}]},)"
              R"({"id":"empty","lines":[]},)"
              R"({"id":"ok","discountType":"bogus","lines":[{"productId":"tea","quantity":1}]}])");
    const QList<HeldTicket> tickets = store.loadAll();
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0].id, "ok");
    EXPECT_EQ(tickets[0].discountType, DiscountType::none);

    // A hold and a removal both rewrite the list, so the unreadable entry has to pass through
    // each. The text check also relies on ordered_json keeping "id" before "label".
    ASSERT_TRUE(hold());
    store.remove(QStringLiteral("ok"));
    EXPECT_TRUE(textAt(HeldCartStore::kKey).contains(QLatin1String(R"({"id":"bad","label":7)")));
}

TEST_F(HeldCartStoreTest, AnUnreadableListIsKeptAsideBeforeANewOneIsWritten) {
    storeText(HeldCartStore::kKey, "{not json");
    // Reading only reports nothing held and leaves the broken text where it is; the hold that
    // follows moves it aside.
    EXPECT_FALSE(store.hasHeld());
    ASSERT_TRUE(hold());
    EXPECT_EQ(textAt(HeldCartStore::kUnreadableKey), "{not json");
    EXPECT_EQ(store.loadAll().size(), 1);
}

}  // namespace
}  // namespace morvane
