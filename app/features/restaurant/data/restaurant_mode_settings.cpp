// The restaurant-mode switch in the settings box.
#include "features/restaurant/data/restaurant_mode_settings.h"

#include <optional>
#include <utility>

namespace morvane {

namespace {

constexpr const char* kKey = "restaurant_mode_enabled";

}  // namespace

RestaurantModeSettings::RestaurantModeSettings(stowbox::Box<stowbox::Value> settings)
    : m_settings(std::move(settings)) {}

void RestaurantModeSettings::hydrate() {
    listenable.setValue(isEnabled());
}

bool RestaurantModeSettings::isEnabled() const {
    const std::optional<stowbox::Value> stored = m_settings.get(kKey);
    const bool* on = stored ? stored->tryAs<bool>() : nullptr;
    return on && *on;
}

void RestaurantModeSettings::setEnabled(bool on) {
    m_settings.put(kKey, on);
    listenable.setValue(on);
}

}  // namespace morvane
