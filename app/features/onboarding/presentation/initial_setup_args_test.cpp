// Reading the initial setup screen's shop and business profile out of a navigation's extra.
#include "features/onboarding/presentation/initial_setup_args.h"

#include <QString>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

TEST(InitialSetupArgs, TakesEachMapThatIsAnObjectAndABareMapAsTheShop) {
    const Json shop = {{"name", "Kirana Stores"}};
    const Json profile = {{"business_type", "grocery"}};
    struct Case {
        const char* name;
        std::any extra;
        std::optional<Json> shop;
        std::optional<Json> profile;
    };
    const Case cases[] = {
        {"none", std::any(), std::nullopt, std::nullopt},
        {"both", Json{{"shop", shop}, {"business_profile", profile}}, shop, profile},
        {"profile only", Json{{"business_profile", profile}}, std::nullopt, profile},
        // The key is there but holds no map: that part is missing, not the whole extra a shop.
        {"shop not a map", Json{{"shop", "Kirana"}, {"business_profile", profile}}, std::nullopt, profile},
        {"bare shop map", shop, shop, std::nullopt},
        {"not a map", Json::array({shop}), std::nullopt, std::nullopt},
        {"another type", QString("shop"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InitialSetupArgs args = InitialSetupArgs::fromExtra(c.extra);
        EXPECT_EQ(args.shop, c.shop);
        EXPECT_EQ(args.businessProfile, c.profile);
    }
}

}  // namespace
}  // namespace morvane
