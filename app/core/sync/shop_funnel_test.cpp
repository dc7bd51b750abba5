// The first printed receipt, noted once.
#include "core/sync/shop_funnel.h"

#include <gtest/gtest.h>

#include "core/sync/setting_reads.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

TEST(ShopFunnelTest, AFirstPrintIsNotedUntilItsEventWasSent) {
    test::TempShopDatabase database;
    stowbox::Box<stowbox::Value> settings = database.settings();
    ShopFunnel::notePrintedBill(settings);
    // The note must leave a real boolean, because settingBool would give none for an integer 1.
    EXPECT_EQ(settingBool(settings.get("funnel_first_print_pending")), true);

    // Sets by hand the state that markSent leaves, done true and pending gone; a later print must
    // not bring pending back.
    settings.deleteKey("funnel_first_print_pending");
    settings.put("funnel_first_print_done", stowbox::Value(true));
    ShopFunnel::notePrintedBill(settings);
    EXPECT_FALSE(settings.get("funnel_first_print_pending"));
}

}  // namespace
}  // namespace morvane
