// The restaurant-mode switch: only a stored boolean counts, and the notifier follows each change.
#include "features/restaurant/data/restaurant_mode_settings.h"

#include <gtest/gtest.h>

#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

class RestaurantModeSettingsTest : public ::testing::Test {
protected:
    // The order of these members matters: the box comes from the stowbox, and the settings under
    // test are built from the box.
    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    RestaurantModeSettings m_mode{m_settings};
};

TEST_F(RestaurantModeSettingsTest, OnlyAStoredTrueSwitchesItOn) {
    EXPECT_FALSE(m_mode.isEnabled());
    // A text, a number and a null: values that other code might take for true or for unset must
    // leave the mode off.
    for (const Value& stored : {Value("true"), Value(1), Value()}) {
        SCOPED_TRACE(stored.toString());
        m_settings.put("restaurant_mode_enabled", stored);
        EXPECT_FALSE(m_mode.isEnabled());
    }
    m_settings.put("restaurant_mode_enabled", true);
    EXPECT_TRUE(m_mode.isEnabled());
}

TEST_F(RestaurantModeSettingsTest, TheNotifierHoldsTheStoredSwitchAfterHydrateAndEveryChange) {
    // Written straight to the box, so the notifier still holds its initial false until `hydrate`
    // runs.
    m_settings.put("restaurant_mode_enabled", true);
    int told = 0;
    m_mode.listenable.addListener([&told] { ++told; });

    m_mode.hydrate();
    EXPECT_TRUE(m_mode.listenable.value());

    m_mode.setEnabled(false);
    EXPECT_EQ(m_settings.get("restaurant_mode_enabled"), Value(false));
    EXPECT_FALSE(m_mode.listenable.value());
    m_mode.setEnabled(false);
    // Told once by `hydrate`, from false to true, and once by the first switch to off. The second
    // one sets the same value and tells nobody.
    EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace morvane
