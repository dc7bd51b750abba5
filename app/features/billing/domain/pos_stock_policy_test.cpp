// When sales deduct stock and when they may sell beyond it, and what changing the choice stores.
#include "features/billing/domain/pos_stock_policy.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/business/business_profile_settings.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

// Each member is built from those declared above it, so their order matters. The tests and the
// policy share the box "settings", which lets a test plant raw values and read back what the
// policy stored.
class PosStockPolicyTest : public ::testing::Test {
protected:
    // Starts from the current flags so that only these two change.
    void setModules(bool inventory, bool negativeStockLock) {
        BusinessFlags flags = m_profile.flags();
        flags.inventory = inventory;
        flags.negativeStockLock = negativeStockLock;
        m_profile.setFlags(flags);
    }
    // No value deletes the key, which is how a case expresses a shop that never chose.
    void store(const char* key, const std::optional<Value>& value) {
        if (value) {
            m_settings.put(key, *value);
        } else {
            m_settings.deleteKey(key);
        }
    }

    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    RestaurantModeSettings m_restaurantMode{m_settings};
    BusinessProfileSettings m_profile{m_settings, m_restaurantMode, m_clock};
    PosStockPolicy m_policy{m_settings, m_profile};
};

TEST_F(PosStockPolicyTest, TracksStockOnlyWithTheModuleAndAStoredChoiceToTrack) {
    struct Case {
        const char* name;
        bool inventory;
        std::optional<Value> choice;
        std::optional<Value> enabled;
        bool tracks;
    };
    // The odd rows fix what counts as stored: a false choice still counts as chosen, while a
    // number 1 for the switch or a text for the choice does not count as a boolean.
    const Case cases[] = {
        {"never chosen", true, std::nullopt, Value(true), false},
        {"chosen and on", true, Value(true), Value(true), true},
        {"a choice of either value counts", true, Value(false), Value(true), true},
        {"chosen off", true, Value(true), Value(false), false},
        {"no inventory module", false, Value(true), Value(true), false},
        {"switch stored as 1", true, Value(true), Value(1), false},
        {"choice stored as text", true, Value("yes"), Value(true), false},
    };
    // The cases share one box, so each sets or deletes both keys and sets both flags; nothing
    // carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setModules(c.inventory, true);
        store("stock_tracking_choice_v1", c.choice);
        store("stock_tracking_enabled_v1", c.enabled);
        EXPECT_EQ(m_policy.tracksStock(), c.tracks);
        // With the lock on in every case, overselling depends on tracking alone and must be its
        // exact opposite.
        EXPECT_EQ(m_policy.allowOversell(), !c.tracks);  // the lock is on
    }
}

TEST_F(PosStockPolicyTest, OversellingIsRefusedOnlyWhileTrackedAndLocked) {
    // Tracking stays on through both steps below, so the differing answers come from the lock
    // alone.
    m_policy.setTracksStock(true);
    setModules(true, false);
    EXPECT_TRUE(m_policy.allowOversell());
    setModules(true, true);
    EXPECT_FALSE(m_policy.allowOversell());
}

TEST_F(PosStockPolicyTest, ChoosingToTrackTurnsTheModuleOnAndMarksTheChoiceForSync) {
    // Begins with the module off, so the flag checked below can only have been turned on by
    // setTracksStock.
    setModules(false, true);
    m_policy.setTracksStock(true);
    EXPECT_TRUE(m_profile.flags().inventory);
    EXPECT_EQ(m_settings.get("stock_tracking_choice_v1"), Value(true));
    EXPECT_EQ(m_settings.get("stock_tracking_enabled_v1"), Value(true));
    EXPECT_EQ(m_settings.get("stock_tracking_sync_dirty_v1"), Value(true));
    EXPECT_TRUE(m_policy.tracksStock());

    // Cleared first, so that the mark found at the end must come from the second call and not be
    // left over from the first.
    m_settings.put("stock_tracking_sync_dirty_v1", Value(false));  // as after a push
    m_policy.setTracksStock(false);
    EXPECT_TRUE(m_profile.flags().inventory);  // turning tracking off leaves the module
    EXPECT_EQ(m_settings.get("stock_tracking_choice_v1"), Value(false));
    EXPECT_EQ(m_settings.get("stock_tracking_sync_dirty_v1"), Value(true));
    EXPECT_FALSE(m_policy.tracksStock());
}

TEST_F(PosStockPolicyTest, UnreadableSettingsGiveTheSafeDefaults) {
    m_policy.setTracksStock(true);
    setModules(true, true);
    // Up to here the policy would track stock and refuse overselling. Both answers flip once the
    // box is closed, so they show the fallback and not the stored values.
    m_settings.close();
    EXPECT_FALSE(m_policy.tracksStock());
    EXPECT_TRUE(m_policy.allowOversell());
}

}  // namespace
}  // namespace morvane
