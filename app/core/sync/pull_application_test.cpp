// One pull merged section by section: every section reaches its store, and a section that cannot
// be read is dropped alone instead of stopping this pull and every later one.
#include "core/sync/pull_application.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/business/public_menu_link.h"
#include "core/data/stowbox_database.h"
#include "features/customer/data/customer_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/shop/data/shop_model.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

// Applies whole pull documents to a test shop and then checks the boxes and settings they should
// reach. The shop and the pending photos belong to the fixture, so a second apply in the same test
// works on what the first one left.
class PullApplicationTest : public ::testing::Test {
protected:
    // Default options apply: the shop is not forced and products are taken whole, not merged. The
    // application is a local that the task refers to, so the task has to be finished before this
    // returns.
    void apply(SyncJson pull) {
        PullApplication application(shop.stores(), m_pending, [] {});
        test::finish(application.apply(std::move(pull), {}));
    }
    template <class BoxT>
    bool holds(const BoxT& box, const char* id) {
        return box.containsKey(stowbox::Key(id));
    }

    test::SyncTestShop shop;
    std::vector<PendingProductImage> m_pending;
};

TEST_F(PullApplicationTest, EverySectionReachesItsStore) {
    // p1 is in the box but not among the pulled products, so its stock can change only through the
    // movement m1: 10 less 4 gives 6. p2 arrives with its own figure of 3.
    shop.storeProduct({.id = "p1", .name = "Tea", .stock = 10}, 1);
    apply({{"shop", {{"name", "Chai Point"}, {"updated_at_ms", 5}}},
           {"products", {{{"id", "p2"}, {"name", "Sugar"}, {"stock", 3}, {"updated_at_ms", 5}}}},
           {"bills", {{{"id", "b1"}, {"bill_no", "INV/1"}, {"updated_at_ms", 5}}}},
           {"stock_movements",
            {{{"id", "m1"}, {"product_id", "p1"}, {"type", "sale"}, {"quantity", 4}, {"previous_stock", 10},
              {"new_stock", 6}, {"updated_at_ms", 5}}}},
           {"customers", {{{"id", "c1"}, {"name", "Ravi"}, {"updated_at_ms", 5}}}},
           {"expenses", {{{"id", "e1"}, {"title", "Rent"}, {"updated_at_ms", 5}}}},
           {"stock_lots", {{{"id", "l1"}, {"product_id", "p2"}, {"qty", 3}, {"updated_at_ms", 5}}}},
           {"shop_categories", {{{"id", "k1"}, {"name", "Snacks"}, {"updated_at_ms", 5}}}},
           {"public_menu", {{"menu_url", "http://127.0.0.1:8080/menu/chai-point"}, {"menu_slug", "chai-point"}}},
           {"business_profile", {{"type", "bakery"}}}});

    EXPECT_EQ(StowboxDatabase::shopBox().get(stowbox::Key("shop_details"))->name, "Chai Point");
    EXPECT_EQ(shop.product("p2")->stock, 3);
    EXPECT_EQ(shop.product("p1")->stock, 6);  // another counter's sale of 4
    EXPECT_TRUE(holds(StowboxDatabase::billBox(), "b1"));
    EXPECT_TRUE(holds(StowboxDatabase::customerBox(), "c1"));
    EXPECT_TRUE(holds(StowboxDatabase::expenseBox(), "e1"));
    EXPECT_TRUE(holds(StowboxDatabase::stockLotBox(), "l1"));
    EXPECT_TRUE(shop.syncStores.categories.allCategories().contains("Snacks"));
    EXPECT_EQ(shop.businessProfile.type(), BusinessType::bakery);
    EXPECT_EQ(shop.meta.updatedAt("product", "p2"), 5);
    EXPECT_EQ(shop.syncStores.phase.section(), SyncPullSection::other);  // the caller puts it back to idle
    // The same object is asked again after each later apply, so these checks also need it to read
    // the settings afresh instead of keeping the link it saw first.
    const PublicMenuLink menu(StowboxDatabase::settingsBox());
    EXPECT_EQ(menu.url(), "http://127.0.0.1:8080/menu/chai-point");

    // A profile that names another link replaces it; one that names a bad link clears it.
    apply({{"business_profile", {{"type", "bakery"}, {"menu_url", "http://localhost/menu/bakery-one"}, {"menu_slug", "bakery-one"}}}});
    EXPECT_EQ(menu.slug(), "bakery-one");
    // Path and slug are those of the link accepted at first; only the host part differs. The
    // refused link does not leave bakery-one standing but empties the stored one.
    apply({{"public_menu", {{"menu_url", "http://example.com/menu/chai-point"}, {"menu_slug", "chai-point"}}}});
    EXPECT_FALSE(menu.hasLink());
    EXPECT_EQ(menu.url(), "");
}

TEST_F(PullApplicationTest, AShopOrListThatCannotBeReadIsDroppedAloneAndTheLaterSectionsApply) {
    // A known name is stored first, so the check below can tell a dropped shop map from one that
    // was partly applied.
    auto stored = std::make_shared<ShopModel>();
    stored->name = QStringLiteral("Chai Point");
    StowboxDatabase::shopBox().put(stowbox::Key("shop_details"), stored);
    // Each bad value sits ahead of a good one that must still arrive. The text stamp "soon" drops
    // only its own product, and the numeric name 7 only its own customer, although the product
    // reader would turn a number into text. The groups value is no list and is skipped. c2 and e1
    // carry no stamp, which does not keep them out.
    apply({{"shop", {{"name", 42}, {"updated_at_ms", 5}}},
           {"products", {{{"id", "bad"}, {"updated_at_ms", "soon"}}, {{"id", "good"}, {"updated_at_ms", 5}}}},
           {"customers", {{{"id", "c1"}, {"name", 7}}, {{"id", "c2"}, {"name", "Asha"}}}},
           {"catalog_groups", "not a list"},
           {"expenses", {{{"id", "e1"}, {"title", "Rent"}}}}});
    EXPECT_EQ(StowboxDatabase::shopBox().get(stowbox::Key("shop_details"))->name, "Chai Point");
    EXPECT_FALSE(shop.product("bad"));
    EXPECT_TRUE(shop.product("good"));
    EXPECT_FALSE(holds(StowboxDatabase::customerBox(), "c1"));
    EXPECT_TRUE(holds(StowboxDatabase::customerBox(), "c2"));
    // Expenses are applied after the shop, products and customers, so finding e1 shows that none
    // of the earlier bad records ended the run.
    EXPECT_TRUE(holds(StowboxDatabase::expenseBox(), "e1"));
}

}  // namespace
}  // namespace morvane
