/*
 * Turns the untyped value a navigation carries into optional shop and profile JSON, telling a
 * wrapper object from a bare shop by its keys.
 */
#include "features/onboarding/presentation/initial_setup_args.h"

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

std::optional<nlohmann::ordered_json> objectAt(const nlohmann::ordered_json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || !found->is_object()) return std::nullopt;
    return *found;
}

}  // namespace

InitialSetupArgs InitialSetupArgs::fromExtra(const std::any& extra) {
    const auto* map = std::any_cast<nlohmann::ordered_json>(&extra);
    if (!map || !map->is_object()) return {};
    // An empty object holds neither key, so it yields a shop that is present but empty.
    if (!map->contains("shop") && !map->contains("business_profile")) return {.shop = *map, .businessProfile = {}};
    return {.shop = objectAt(*map, "shop"), .businessProfile = objectAt(*map, "business_profile")};
}

}  // namespace morvane
