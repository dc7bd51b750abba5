// The shop entry: the shop and profile from the server applied, the set-up marked, where it goes,
// and the background sync it may start.
#include "core/startup/open_shop.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/business/business_type.h"
#include "tests/support/started_task.h"
#include "tests/support/startup_test.h"

namespace morvane {
namespace {

using test::FakeSyncExchange;
using test::TempShopDatabase;
using Json = nlohmann::ordered_json;

// Runs the shop entry to its end inside the test, on the services that StartupTest holds.
class OpenShopTest : public test::StartupTest {
protected:
    // The background sync is off by default here, unlike in OpenShop::enter(), so a test that
    // wants one has to pass true.
    QString enter(std::optional<Json> shop, std::optional<Json> profile = std::nullopt, bool inBackground = false) {
        return test::finish(openShop.enter(std::move(shop), std::move(profile), inBackground));
    }
    // Empty both for a missing record and for a record without a name.
    static QString shopName() {
        const std::shared_ptr<ShopModel> shop = StowboxDatabase::shopBox().get("shop_details");
        return shop ? shop->name : QString();
    }
};

TEST_F(OpenShopTest, MarksTheSetUpAndGoesOnByTheShopItFindsNeverBackToTheSetUp) {
    // With no name in the session and no shop from the server, nothing can make the shop count as
    // one with data.
    AuthUser nameless = TempShopDatabase::owner();
    nameless.shopName.clear();
    const struct {
        const char* name;
        AuthUser user;
        std::optional<Json> shop;
        QString shopAfter;
        const char* destination;
        // nullptr leaves the onboarding flag unchecked; that row is judged by its destination.
        const char* onboardingKey;
    } cases[] = {
        // The session's shop name makes the shop one with data, which needs no onboarding.
        {"named from the session", TempShopDatabase::owner(), std::nullopt, "Chai Point", "/", "onboarding_done_u12"},
        {"the server's shop", TempShopDatabase::owner(), Json{{"name", "Dosa Hut"}}, "Dosa Hut", "/",
         "onboarding_done_u12"},
        {"nothing to name it by", nameless, std::nullopt, "", "/onboarding", nullptr},
        {"a kitchen login", TempShopDatabase::staff(QStringLiteral("kitchen")), std::nullopt, "Chai Point", "/kitchen",
         "onboarding_done_u40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name left from the row before, such as "Dosa Hut", would count as existing data and
        // could send the nameless row to "/" instead of "/onboarding". The flags are cleared for
        // the same reason.
        StowboxDatabase::shopBox().clear();
        StowboxDatabase::settingsBox().clear();
        TempShopDatabase::signIn(c.user);

        EXPECT_EQ(enter(c.shop), c.destination);
        EXPECT_EQ(shopName(), c.shopAfter);
        // The key follows the id of the row's user, so the owner and the staff login are checked
        // by one line.
        EXPECT_TRUE(settingTrue(QStringLiteral("initial_setup_done_u%1").arg(c.user.id).toUtf8().constData()));
        if (c.onboardingKey) {
            EXPECT_TRUE(settingTrue(c.onboardingKey));
        }
    }
    EXPECT_EQ(syncCalls(), 0);
}

// The device holds a profile stamped 2000 and the entry brings one stamped 1000. It still wins,
// because enter() passes true to applyFromServer() where the set-up line here passes false.
TEST_F(OpenShopTest, AGivenBusinessProfileAppliesEvenWhenOlderThanTheDevicesOwn) {
    TempShopDatabase::signIn(TempShopDatabase::owner());
    businessProfile.applyFromServer({{"type", "grocery"}, {"updated_at_ms", 2'000}}, false);
    enter(std::nullopt, Json{{"type", "restaurant"}, {"updated_at_ms", 1'000}});
    EXPECT_EQ(businessProfile.type(), BusinessType::restaurant);
}

TEST_F(OpenShopTest, InTheBackgroundASyncStartsThatAsksTheServerFirstOnlyForAnEmptyDevice) {
    TempShopDatabase::signIn(TempShopDatabase::owner());
    // The shop given here does not make the device count as filled: enter() looks at products and
    // bills alone, and before it applies the shop.
    enter(Json{{"name", "Dosa Hut"}}, std::nullopt, true);
    ASSERT_EQ(syncCalls(), 2);
    EXPECT_EQ(exchange.calls()[0].kind, FakeSyncExchange::Kind::pull);
    EXPECT_TRUE(exchange.calls()[0].options.forceShop);

    // One product makes the device count as filled, so the next sync starts with a push. Each sync
    // adds two calls, which puts the first call of the second one at index 2.
    saveProduct();
    enter(std::nullopt, std::nullopt, true);
    ASSERT_EQ(syncCalls(), 4);
    EXPECT_EQ(exchange.calls()[2].kind, FakeSyncExchange::Kind::push);
}

}  // namespace
}  // namespace morvane
