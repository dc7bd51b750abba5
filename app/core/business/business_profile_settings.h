// The business profile in the box "settings": its keys, its readers and the one notifier that
// screens rebuild from.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/business/business_flags.h"
#include "core/business/business_profile.h"
#include "core/business/business_type.h"
#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class RestaurantModeSettings;

// The profile belongs to the whole shop: a change a user makes here is told to `shopChanged`,
// which stamps it for the next push, and the profile the server sends replaces it on every
// counter. Start-up defaults and the one-time GST switch-off are no such change.
//
// Readers never fail on odd stored values: unreadable flags read as the type's preset. GST on
// bills stays off until the shop itself switches it on ("gst_bill_choice_v1"), whatever a preset
// or a document says. Box write errors (stowbox::StowboxError) reach the caller; values written
// before the failing one stay.
class BusinessProfileSettings final {
public:
    // `settings` is the box "settings"; `restaurantMode` and `clock` outlive this store.
    BusinessProfileSettings(stowbox::Box<stowbox::Value> settings, RestaurantModeSettings& restaurantMode,
                            const Clock& clock, std::function<void()> shopChanged = {});
    BusinessProfileSettings(const BusinessProfileSettings&) = delete;
    BusinessProfileSettings& operator=(const BusinessProfileSettings&) = delete;

    BusinessType type() const;
    BusinessFlags flags() const;
    // False also when the box cannot be read, so a bill is never taxed by accident.
    bool gstOnBills() const;
    std::int64_t updatedAtMs() const;  // 0 when never stamped
    BusinessProfile current() const { return {type(), flags()}; }

    // The start's step, once, after restaurant mode has read its switch: a first run picks the
    // type, the one-time GST switch-off runs, the profile is published and restaurant mode
    // follows the tables and KOT switches.
    void hydrate();
    // A profile map from the server. An older stamp than the local one is ignored unless
    // `force`; a map without "flags" takes the type's preset.
    void applyFromServer(const nlohmann::ordered_json& profile, bool force);
    // The switches of the business setup screen (the clothing rule applies).
    void setFlags(const BusinessFlags& flags);
    // Replaces only the switches given. A GST switch given here is the shop's own choice.
    void setFlag(const BusinessFlagChanges& changes);
    // A user here changed a setting that every counter of the shop shares (the switches above,
    // GST-inclusive prices, round-off, stock tracking).
    void noteShopChange() const;
    // Whether the shop made its GST choice, and which; none before it did.
    std::optional<bool> gstChoice() const;
    // The shop's choice from another counter, as `setFlag` would store it but not told as a
    // change of this device's.
    void takeGstChoice(bool gst);

    // Tells its listeners only when the profile changes by value. Until `hydrate`, a general shop
    // with the basic preset.
    ValueNotifier<BusinessProfile> listenable{BusinessProfile{}};

private:
    BusinessFlags withoutDefaultGst(BusinessFlags flags) const;
    bool gstChosenByShop() const;
    void storeFlags(const BusinessFlags& flags);
    void turnGstOffOnce();
    void syncRestaurantMode(bool on);
    void publish();

    stowbox::Box<stowbox::Value> m_settings;
    RestaurantModeSettings& m_restaurantMode;
    const Clock& m_clock;
    std::function<void()> m_shopChanged;
};

}  // namespace morvane
