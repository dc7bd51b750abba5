// The business profile in the settings box: reading stored flags, the start-up step, profiles
// from the server, local switch changes, and what the notifier tells.
#include "core/business/business_profile_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using stowbox::Value;

// Checks the profile store against a real box in a temporary place and a clock the tests set. The
// helpers write raw keys straight into the box, past the class, so a test can start from any
// stored state without a stamp or a notification. Results are then read in three ways: through the
// readers, as raw stored values, and by counting what the notifier tells. Nothing is hydrated
// unless a test does it, so many cases run on a store that still holds its default profile in the
// notifier.
BusinessFlags dining() {
    return BusinessFlags::preset(BusinessPreset::dining);
}
BusinessFlags withoutGst(BusinessFlags flags) {
    flags.gst = false;
    return flags;
}

// The members are built from the top down and destroyed in reverse: m_profile keeps references to
// m_clock and m_restaurantMode, so both have to stand above it.
class BusinessProfileSettingsTest : public ::testing::Test {
protected:
    BusinessProfileSettingsTest() {
        // Runs after all members are set up, m_notified included, so the count starts at 0. The
        // notifier stays silent on an equal value, so this counts changes and not calls.
        m_profile.listenable.addListener([this] { ++m_notified; });
    }

    void storeType(const char* name) { m_settings.put("business_type_v1", name); }
    void storeFlags(const Json& json) {
        m_settings.put("business_flags_v1", writeJsonText(json).toStdString());
    }
    // Written past m_restaurantMode; the tests count on isEnabled() seeing it without a hydrate()
    // of its own.
    void storeRestaurantMode(bool on) { m_settings.put("restaurant_mode_enabled", on); }
    // Stored flags as the JSON map they were written from.
    std::optional<Json> storedFlags() const {
        // Gives the map as written, before the readers apply the clothing and GST rules, so a test
        // can tell a switch that was stored off from one that is only read as off.
        const std::optional<Value> stored = m_settings.get("business_flags_v1");
        const std::string* text = stored ? stored->tryAs<std::string>() : nullptr;
        return text ? readJsonText(QString::fromStdString(*text)) : std::nullopt;
    }
    std::optional<Value> setting(const char* key) const { return m_settings.get(key); }

    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    RestaurantModeSettings m_restaurantMode{m_settings};
    BusinessProfileSettings m_profile{m_settings, m_restaurantMode, m_clock};
    int m_notified = 0;
};

// A missing "token" and a stored false differ: the first takes the preset, on for a bakery and off
// for a grocery, while the second stands whatever the type.
TEST_F(BusinessProfileSettingsTest, StoredFlagsWithoutATokenKeyTakeTheTypesToken) {
    storeType("bakery");
    storeFlags({{"tables", false}});
    EXPECT_TRUE(m_profile.flags().token);

    storeFlags({{"tables", false}, {"token", false}});
    EXPECT_FALSE(m_profile.flags().token);

    storeType("grocery");
    storeFlags({{"tables", false}});
    EXPECT_FALSE(m_profile.flags().token);
}

// The stored map is the same in both halves and only the type changes, so the clothing rule is
// seen to work on reading and to lose nothing in the box. The last check also needs a dining
// preset with GST off, as no choice is stored here.
TEST_F(BusinessProfileSettingsTest, AClothingShopReadsItsStoredDiningSwitchesOff) {
    storeFlags(dining().toJson());

    storeType("clothing");
    EXPECT_EQ(m_profile.flags(), dining().forShop(BusinessType::clothing));

    storeType("grocery");
    EXPECT_EQ(m_profile.flags(), dining());
}

TEST_F(BusinessProfileSettingsTest, GstStaysOffUntilTheShopSwitchesItOn) {
    storeType("retail");
    BusinessFlags stored;
    stored.gst = true;
    storeFlags(stored.toJson());
    EXPECT_FALSE(m_profile.flags().gst);
    EXPECT_FALSE(m_profile.gstOnBills());

    // The stored map said GST on from the start; what changes the reading is the choice key this
    // call writes along with it.
    m_profile.setFlag({.gst = true});

    EXPECT_EQ(setting("gst_bill_choice_v1"), Value(true));
    EXPECT_TRUE(m_profile.flags().gst);
    EXPECT_TRUE(m_profile.gstOnBills());
}

TEST_F(BusinessProfileSettingsTest, UnreadableStoredFlagsReadAsTheTypesPreset) {
    // One value for each way to fail: text that is no JSON, blank text, JSON that is no object,
    // and a value that is no text.
    const Value unreadable[] = {Value("not json"), Value("  "), Value("[true]"), Value(17)};
    for (const Value& stored : unreadable) {
        SCOPED_TRACE(stored.toString());
        m_settings.put("business_flags_v1", stored);

        // Type and mode are set again in each round because the round before ended as a clothing
        // shop in restaurant mode.
        storeType("cosmetics");
        storeRestaurantMode(false);
        EXPECT_EQ(m_profile.flags(), BusinessFlags::preset(BusinessPreset::variantBatch));

        storeRestaurantMode(true);
        EXPECT_EQ(m_profile.flags(), dining());
        storeType("clothing");  // no restaurant mode for a clothing shop
        EXPECT_EQ(m_profile.flags(), BusinessFlags::preset(BusinessPreset::variant));
    }
}

TEST_F(BusinessProfileSettingsTest, GstOnBillsIsOffWhenTheBoxCannotBeRead) {
    m_profile.setFlag({.gst = true});
    // GST has to be on before the box closes; otherwise the false below would prove nothing about
    // the failed read.
    ASSERT_TRUE(m_profile.gstOnBills());

    // Relies on the close reaching the handle that m_profile holds, which was copied from this
    // one.
    m_settings.close();

    EXPECT_FALSE(m_profile.gstOnBills());
}

TEST_F(BusinessProfileSettingsTest, AFirstStartInRestaurantModeMakesARestaurant) {
    storeRestaurantMode(true);

    m_profile.hydrate();

    EXPECT_EQ(setting("business_type_v1"), Value("restaurant"));
    EXPECT_EQ(m_profile.current(), (BusinessProfile{BusinessType::restaurant, dining()}));
    EXPECT_EQ(m_profile.listenable.value(), m_profile.current());
    EXPECT_TRUE(m_restaurantMode.isEnabled());
}

TEST_F(BusinessProfileSettingsTest, AFirstStartOtherwiseMakesAGeneralShop) {
    m_profile.hydrate();

    EXPECT_EQ(setting("business_type_v1"), Value("general"));
    // Holds only while the general type's preset equals default-built flags. The silent notifier
    // below rests on the same match, as it starts with that profile.
    EXPECT_EQ(m_profile.current(), (BusinessProfile{BusinessType::general, BusinessFlags()}));
    EXPECT_FALSE(m_restaurantMode.isEnabled());
    EXPECT_EQ(setting("restaurant_mode_enabled"), std::nullopt);  // nothing to switch
    EXPECT_EQ(m_notified, 0);                                     // the notifier already held this profile
}

TEST_F(BusinessProfileSettingsTest, TheStartTurnsGstOffOnceEvenWhereTheShopHadChosenIt) {
    storeType("retail");
    BusinessFlags stored;
    stored.gst = true;
    storeFlags(stored.toJson());
    m_settings.put("gst_bill_choice_v1", true);

    m_profile.hydrate();

    EXPECT_FALSE(m_profile.flags().gst);
    // The whole map is compared, so this also shows that the switch-off left the other switches as
    // they were.
    EXPECT_EQ(storedFlags(), BusinessFlags().toJson());
    EXPECT_EQ(setting("gst_bill_default_off_v1"), Value(true));
    EXPECT_EQ(setting("business_profile_updated_at_ms"), Value(m_clock.nowMs()));

    m_profile.setFlag({.gst = true});
    m_clock.advance(1000);
    m_profile.hydrate();
    EXPECT_TRUE(m_profile.flags().gst);
    // The stamp is still the one from setFlag(), 1000 ms back; a second switch-off would have
    // stamped the present time.
    EXPECT_EQ(m_profile.updatedAtMs(), m_clock.nowMs() - 1000);
}

TEST_F(BusinessProfileSettingsTest, TheStartLetsRestaurantModeFollowTablesAndKot) {
    // With the step marked as done, hydrate() leaves the stored flags and the stamp as they are,
    // and only the follow-up of restaurant mode is tested.
    m_settings.put("gst_bill_default_off_v1", true);
    storeType("general");
    BusinessFlags withTables;
    withTables.tables = true;
    storeFlags(withTables.toJson());
    // Restaurant mode reads its own switch first, in the order the real start needs.
    m_restaurantMode.hydrate();

    m_profile.hydrate();
    EXPECT_TRUE(m_restaurantMode.isEnabled());
    EXPECT_TRUE(m_restaurantMode.listenable.value());

    storeFlags(BusinessFlags().toJson());
    m_profile.hydrate();
    EXPECT_FALSE(m_restaurantMode.isEnabled());
    EXPECT_FALSE(m_restaurantMode.listenable.value());
}

TEST_F(BusinessProfileSettingsTest, AServerProfileWithoutFlagsTakesItsTypesPreset) {
    m_profile.applyFromServer({{"type", "cafe"}, {"updated_at_ms", 1'600'000'000'000}}, true);

    EXPECT_EQ(setting("business_type_v1"), Value("cafe"));
    EXPECT_EQ(storedFlags(), dining().toJson());
    EXPECT_EQ(m_profile.updatedAtMs(), 1'600'000'000'000);
    EXPECT_TRUE(m_restaurantMode.isEnabled());
    EXPECT_EQ(m_profile.listenable.value(), (BusinessProfile{BusinessType::cafe, dining()}));
    EXPECT_EQ(m_notified, 1);

    // With no "type" the cafe from above turns into a general shop, as a profile replaces the
    // stored one and is not merged into it.
    m_profile.applyFromServer({{"flags", {{"kot", true}}}}, true);
    EXPECT_EQ(setting("business_type_v1"), Value("general"));
    EXPECT_FALSE(m_profile.flags().token);                // a server map without "token" means off
    EXPECT_EQ(m_profile.updatedAtMs(), m_clock.nowMs());  // no stamp: stamped now
}

TEST_F(BusinessProfileSettingsTest, AServerProfileIsTakenThroughTheClothingAndGstRules) {
    BusinessFlags sent = dining();
    sent.gst = true;

    m_profile.applyFromServer({{"type", "clothing"}, {"flags", sent.toJson()}}, true);

    EXPECT_EQ(storedFlags(), withoutGst(dining().forShop(BusinessType::clothing)).toJson());
    // The clothing rule has taken tables and KOT out before restaurant mode is brought in line, so
    // the dining switches that were sent cannot turn it on.
    EXPECT_FALSE(m_restaurantMode.isEnabled());
}

TEST_F(BusinessProfileSettingsTest, AnOlderServerProfileIsIgnoredUnlessForced) {
    struct Case {
        std::int64_t stamp;
        bool force;
        bool applied;
    };
    // Against the local stamp 2000: 1999 is older and dropped, 2000 ties and applies, 0 counts as
    // no stamp and applies, and 1999 applies once forced.
    const Case cases[] = {{1999, false, false}, {2000, false, true}, {0, false, true}, {1999, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        storeType("general");
        // Set again in each round, since an applied profile replaces the stamp.
        m_settings.put("business_profile_updated_at_ms", 2000);

        m_profile.applyFromServer({{"type", "hardware"}, {"updated_at_ms", c.stamp}}, c.force);

        EXPECT_EQ(m_profile.type(), c.applied ? BusinessType::hardware : BusinessType::general);
    }
}

TEST_F(BusinessProfileSettingsTest, AnEmptyOrMissingServerProfileChangesNothing) {
    // A null, an empty object and an array, all of them forced: force skips the stamp check but
    // not the check for a usable map.
    for (const Json& profile : {Json(), Json::object(), Json::array({1})}) {
        m_profile.applyFromServer(profile, true);
    }
    EXPECT_TRUE(m_settings.isEmpty());
    EXPECT_EQ(m_notified, 0);
}

TEST_F(BusinessProfileSettingsTest, LocalSwitchesAreStampedAndToldOnlyWhenTheyChange) {
    // Written past the notifier, which still holds a general shop; the first notification below
    // therefore carries the new type as well as the switches.
    storeType("clothing");
    m_clock.setNowMs(5000);

    m_profile.setFlags(dining());

    EXPECT_EQ(storedFlags(), dining().forShop(BusinessType::clothing).toJson());
    EXPECT_EQ(m_profile.updatedAtMs(), 5000);
    EXPECT_FALSE(m_restaurantMode.isEnabled());
    EXPECT_EQ(m_notified, 1);

    // This call and the next still store the flags and a stamp; only the listeners hear nothing,
    // as the profile is equal by value.
    m_profile.setFlags(dining());
    m_profile.setFlag({.tables = true});  // refused for clothing: the same profile again
    EXPECT_EQ(m_notified, 1);

    // Two switches in one call are stored and published together, so the count goes up by one.
    m_profile.setFlag({.batches = true, .token = false});
    EXPECT_EQ(m_notified, 2);
    EXPECT_TRUE(m_profile.listenable.value().flags.batches);
}

TEST_F(BusinessProfileSettingsTest, TheToldProfileIsTheOneReadersGive) {
    // The setup screen may hand over GST on although the shop never chose it: the bills stay
    // without GST, and so must what the screens are told.
    BusinessFlags withGst;
    withGst.gst = true;

    // setFlags() stores GST as given but records no choice, so the map in the box says on while
    // the readers say off.
    m_profile.setFlags(withGst);

    EXPECT_FALSE(m_profile.listenable.value().flags.gst);
    EXPECT_EQ(m_profile.listenable.value(), m_profile.current());
}

TEST_F(BusinessProfileSettingsTest, TablesSwitchedOnLocallyTurnRestaurantModeOn) {
    // KOT alone is enough, as the mode follows tables or KOT. Once it is off again neither is on,
    // and the mode goes off too.
    m_profile.setFlag({.kot = true});
    EXPECT_TRUE(m_restaurantMode.isEnabled());

    m_profile.setFlag({.kot = false});
    EXPECT_FALSE(m_restaurantMode.isEnabled());
}

}  // namespace
}  // namespace morvane
