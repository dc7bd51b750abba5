// The chain over the real session, gates, business profile and roles of a temporary shop.
#include "config/routes/app_redirect.h"

#include <gtest/gtest.h>

#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/startup/onboarding_gate.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

class AppRedirectTest : public ::testing::Test {
protected:
    // Makes a new redirect for each question, while the refusals add up in m_refusals over the
    // whole test.
    std::optional<QString> redirect(const QString& path) {
        return appRedirect(m_profile, [this](const QString& text) { m_refusals.push_back(text); })(path);
    }

    // Members are built in this order: the temporary database comes before the two settings
    // objects that take its settings box, and the clock before the profile that uses it.
    test::TempShopDatabase m_database;
    test::FakeClock m_clock;
    RestaurantModeSettings m_restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings m_profile{StowboxDatabase::settingsBox(), m_restaurantMode, m_clock};
    std::vector<QString> m_refusals;
};

TEST_F(AppRedirectTest, ASignOutAnywhereLandsInTheSignUpFlow) {
    EXPECT_EQ(redirect("/orders/abc"), "/trial-onboarding");
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
    EXPECT_EQ(redirect("/trial-onboarding"), "/");
    // Home is where the sign-up page has just led, and it leads on to the setup until the gate is
    // marked complete.
    EXPECT_EQ(redirect("/"), "/initial-setup");
    OnboardingGate::markComplete();
    EXPECT_EQ(redirect("/billing"), std::nullopt);
}

TEST_F(AppRedirectTest, AClothingShopHasNoTablesAndAWaiterNoSettings) {
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff("waiter"));
    OnboardingGate::markComplete();
    m_profile.applyFromServer({{"type", "clothing"}}, true);

    // The shop type sends the user home without a word; the role's refusal further down leaves
    // exactly one message.
    EXPECT_EQ(redirect("/tables"), "/");
    EXPECT_TRUE(m_refusals.empty());
    EXPECT_EQ(redirect("/settings/language"), "/");
    ASSERT_EQ(m_refusals.size(), 1u);
    EXPECT_EQ(m_refusals.front(), "Your role (Waiter) cannot access Settings.");
}

}  // namespace
}  // namespace morvane
