// The shop's settings as one synced document: what a push carries, and a pull that must not
// undo a change this counter has not sent yet.
#include "core/sync/shop_settings_sync.h"

#include <gtest/gtest.h>

#include "core/billing/gst_pricing_settings.h"
#include "core/billing/round_off_settings.h"
#include "core/business/business_profile_settings.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/synced_shop_database.h"

namespace morvane {
namespace {

class ShopSettingsSyncTest : public ::testing::Test {
protected:
    ShopSettingsSyncTest() { m_profile.hydrate(); }

    // Another counter's document: GST on bills with prices that include it, round-off, stock.
    static SyncJson theShops(std::int64_t stamp) {
        return {{"type", "grocery"},
                {"flags", BusinessFlags::presetFor(BusinessType::grocery).copyWith({.gst = true}).toJson()},
                {"gst_bill_choice", true},
                {"gst_inclusive", true},
                {"round_off", true},
                {"stock_tracking", true},
                {"updated_at_ms", stamp}};
    }
    bool sharesTheShops() const {
        return m_profile.gstOnBills() && GstPricingSettings::inclusive() && RoundOffSettings::enabled() &&
               m_stock.tracksStock();
    }

    test::SyncedShopDatabase m_shop;
    RestaurantModeSettings m_restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings m_profile{StowboxDatabase::settingsBox(), m_restaurantMode, m_shop.clock, [this] {
                                          m_shop.meta.touch(ShopSettingsSync::kEntity, ShopSettingsSync::kId);
                                      }};
    PosStockPolicy m_stock{StowboxDatabase::settingsBox(), m_profile};
    ShopSettingsSync m_sync{m_shop.meta, m_profile, m_stock};
};

TEST_F(ShopSettingsSyncTest, ANewCounterTakesEveryShopSettingAndSendsNothingBack) {
    // Its own start-up defaults are no change of its own.
    EXPECT_EQ(m_sync.payload(0, 10'000), std::nullopt);
    ASSERT_TRUE(m_sync.applyPulled(theShops(500)));
    EXPECT_TRUE(sharesTheShops());
    // Not even a full push hands the server its own copy back, nor does a later one.
    EXPECT_EQ(m_sync.payload(0, 10'000), std::nullopt);
    EXPECT_EQ(m_sync.payload(400, 10'000), std::nullopt);
}

TEST_F(ShopSettingsSyncTest, AChangeNotYetSentIsNeverUndoneByAPull) {
    m_sync.applyPulled(theShops(500));
    m_shop.meta.setLastPushMs(1'000);
    m_shop.clock.setNowMs(2'000);
    RoundOffSettings::setEnabled(false);
    m_profile.noteShopChange();

    // A newer document of another counter comes before this counter could push.
    EXPECT_FALSE(m_sync.applyPulled(theShops(3'000)));
    EXPECT_FALSE(RoundOffSettings::enabled());
    const std::optional<SyncJson> sent = m_sync.payload(1'000, 10'000);
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["round_off"], false);
    EXPECT_EQ((*sent)["gst_bill_choice"], true);
    EXPECT_EQ((*sent)["stock_tracking"], true);
    EXPECT_EQ((*sent)["updated_at_ms"], 2'000);

    // The server kept the other copy: it is taken whatever the stamps.
    m_sync.keepServerCopy(theShops(3'000), 2'500);
    EXPECT_TRUE(sharesTheShops());
}

TEST_F(ShopSettingsSyncTest, ADocumentWithoutASettingLeavesThatSettingAsItIs) {
    m_sync.applyPulled(theShops(500));
    m_sync.applyPulled({{"type", "grocery"}, {"updated_at_ms", 600}});
    EXPECT_TRUE(RoundOffSettings::enabled());
    EXPECT_TRUE(GstPricingSettings::inclusive());
    // The switches are the type's preset then, but the shop's GST choice stays its own.
    EXPECT_FALSE(m_profile.gstOnBills());
    EXPECT_EQ(m_profile.gstChoice(), true);
}

}  // namespace
}  // namespace morvane
