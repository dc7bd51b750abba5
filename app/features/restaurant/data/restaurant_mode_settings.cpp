// The restaurant-mode switch in the settings box.
#include "features/restaurant/data/restaurant_mode_settings.h"

#include <optional>
#include <utility>

#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

constexpr const char* kKey = "restaurant_mode_enabled";

}  // namespace

RestaurantModeSettings::RestaurantModeSettings(stowbox::Box<stowbox::Value> settings)
    : m_settings(std::move(settings)) {}

void RestaurantModeSettings::hydrate() {
    listenable.setValue(isEnabled());
}

// Nothing is converted: a stored text "true" or a 1 is no boolean and reads as off.
bool RestaurantModeSettings::isEnabled() const {
    return settingBool(m_settings.get(kKey)).value_or(false);
}

void RestaurantModeSettings::setEnabled(bool on) {
    // The box comes first: if the write throws, the listeners have not been told of a switch that
    // was never stored.
    m_settings.put(kKey, on);
    listenable.setValue(on);
}

}  // namespace morvane
