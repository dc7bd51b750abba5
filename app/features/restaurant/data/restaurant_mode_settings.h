// The restaurant-mode switch: whether the shop works with tables and kitchen tickets.
#pragma once

#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Kept as the boolean "restaurant_mode_enabled" in the box "settings". Screens follow
// `listenable`; rules read `isEnabled`, which is always the stored switch.
class RestaurantModeSettings final {
public:
    // `settings` is the box "settings".
    explicit RestaurantModeSettings(stowbox::Box<stowbox::Value> settings);
    RestaurantModeSettings(const RestaurantModeSettings&) = delete;
    RestaurantModeSettings& operator=(const RestaurantModeSettings&) = delete;

    // Loads the stored switch into the notifier; the start calls it before the first screen.
    void hydrate();
    // The stored value when it is a boolean, else off.
    bool isEnabled() const;
    // Box write errors (stowbox::StowboxError) reach the caller; the notifier then keeps its value.
    void setEnabled(bool on);

    ValueNotifier<bool> listenable{false};

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
