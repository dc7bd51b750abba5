// What the navigation to the initial setup screen hands over: the server's shop and business
// profile, either of which may be missing.
#pragma once

#include <any>
#include <optional>

#include <nlohmann/json.hpp>

namespace morvane {

struct InitialSetupArgs {
    std::optional<nlohmann::ordered_json> shop;
    std::optional<nlohmann::ordered_json> businessProfile;

    // From a navigation's extra value, a JSON object: one that holds "shop" or
    // "business_profile" gives each of them that is an object; any other object is the shop
    // alone. Anything else, an empty extra included, gives neither.
    static InitialSetupArgs fromExtra(const std::any& extra);
};

}  // namespace morvane
