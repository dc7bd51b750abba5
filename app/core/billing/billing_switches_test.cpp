// The device switches of bill arithmetic: GST-inclusive prices and round-off, read on every use
// and false for anything but a stored bool true.
#include "core/billing/gst_pricing_settings.h"
#include "core/billing/round_off_settings.h"

#include <gtest/gtest.h>

#include "core/data/stowbox_database.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;

TEST(BillingSwitches, OnlyAStoredTrueSwitchesOn) {
    test::TempShopDatabase database;
    struct Switch {
        const char* key;
        // Both readers are static functions without arguments, so a plain function pointer lets
        // one loop hold them to the same rule.
        bool (*read)();
    };
    const Switch switches[] = {{"gst_inclusive_v1", GstPricingSettings::inclusive},
                               {"round_off_enabled_v1", RoundOffSettings::enabled}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.key);
        EXPECT_FALSE(s.read());  // missing
        // Each of these would pass for true or false in a looser conversion; the integer 1 and the
        // text "true" are the likeliest to be taken for a yes.
        for (const Value& notABool : {Value(1), Value("true"), Value(1.0), Value()}) {
            StowboxDatabase::settingsBox().put(s.key, notABool);
            EXPECT_FALSE(s.read());
        }
        // The same key has just been read as false several times, so a reader that kept its first
        // answer would fail here.
        StowboxDatabase::settingsBox().put(s.key, Value(true));
        EXPECT_TRUE(s.read());
    }
}

TEST(BillingSwitches, WritesAreSeenByTheNextRead) {
    test::TempShopDatabase database;
    GstPricingSettings::setInclusive(true);
    RoundOffSettings::setEnabled(true);
    EXPECT_TRUE(GstPricingSettings::inclusive());
    EXPECT_TRUE(RoundOffSettings::enabled());

    RoundOffSettings::setEnabled(false);
    EXPECT_FALSE(RoundOffSettings::enabled());
    // A missing key also reads as off, so the box itself is checked: switching off stores a false
    // and does not remove the entry.
    EXPECT_EQ(StowboxDatabase::settingsBox().get("round_off_enabled_v1"), Value(false));
}

TEST(BillingSwitches, AnUnreadableBoxReadsAsOff) {
    test::TempShopDatabase database;
    // Switched on first, so that the false after close() cannot be the stored value or come from a
    // missing key.
    GstPricingSettings::setInclusive(true);
    StowboxDatabase::settingsBox().close();
    EXPECT_FALSE(GstPricingSettings::inclusive());
}

}  // namespace
}  // namespace morvane
