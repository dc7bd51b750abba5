// The business profile's settings keys, read tolerantly and written in a fixed order.
#include "core/business/business_profile_settings.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/business/public_menu_link.h"
#include "core/sync/setting_reads.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "core/utils/number_text.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "stowbox/stowbox_error.h"

namespace morvane {

namespace {

using stowbox::Value;

// Keeps the shop's type, its module switches and the time of their last change in the settings
// box, and works the profile out anew from the box on each read. Reading goes through two filters:
// the rule of the shop's type, then the one that holds GST off until a choice is stored. Writers
// store first, then bring restaurant mode in line and publish, so listeners are given what a
// reader would see. hydrate() publishes before it touches restaurant mode, and must run before the
// notifier is relied on.
constexpr const char* kTypeKey = "business_type_v1";
constexpr const char* kFlagsKey = "business_flags_v1";
constexpr const char* kUpdatedKey = "business_profile_updated_at_ms";
constexpr const char* kGstChoiceKey = "gst_bill_choice_v1";
constexpr const char* kGstOffDoneKey = "gst_bill_default_off_v1";

// A missing value and one of another type count alike as no bool, so a stored 1 or "true" is not a
// choice.
bool holdsBool(const std::optional<Value>& value) {
    return value && value->is<bool>();
}

// A server number cut to a whole number; 0 for anything that is no finite number in range.
std::int64_t wholeNumber(const nlohmann::ordered_json& json) {
    // The library parses a number without a minus sign as unsigned, so a stamp such as
    // 1600000000000 takes the second path, through double, which holds whole numbers up to 2^53
    // exactly.
    if (json.is_number_integer() && !json.is_number_unsigned()) return json.get<std::int64_t>();
    return json.is_number() ? truncatedInteger(json.get<double>()).value_or(0) : 0;
}

}  // namespace

BusinessProfileSettings::BusinessProfileSettings(stowbox::Box<Value> settings,
                                                 RestaurantModeSettings& restaurantMode, const Clock& clock,
                                                 std::function<void()> shopChanged)
    : m_settings(std::move(settings)),
      m_restaurantMode(restaurantMode),
      m_clock(clock),
      m_shopChanged(std::move(shopChanged)) {}

BusinessType BusinessProfileSettings::type() const {
    const std::optional<Value> stored = m_settings.get(kTypeKey);
    // A missing value or one that is no text ends as an empty name, which reads as general.
    const std::string* name = stored ? stored->tryAs<std::string>() : nullptr;
    return businessTypeFromStorage(name ? QString::fromStdString(*name) : QString());
}

// Takes the first source that serves: the stored map, the dining preset while restaurant mode is
// on, the type's preset. Even an empty stored object {} counts as a map and keeps the presets out,
// except for its token switch.
BusinessFlags BusinessProfileSettings::flags() const {
    const BusinessType shopType = type();
    const std::optional<Value> stored = m_settings.get(kFlagsKey);
    if (const std::string* text = stored ? stored->tryAs<std::string>() : nullptr) {
        const std::optional<nlohmann::ordered_json> json = readJsonText(QString::fromStdString(*text));
        if (json && json->is_object()) {
            BusinessFlags read = BusinessFlags::fromJson(*json);
            // Documents written before tokens had a switch: the type decides, as it did then.
            if (!json->contains("token")) read.token = BusinessFlags::presetFor(shopType).token;
            return withoutDefaultGst(read.forShop(shopType));
        }
    }
    if (m_restaurantMode.isEnabled() && shopType != BusinessType::clothing)
        return withoutDefaultGst(BusinessFlags::preset(BusinessPreset::dining));
    return withoutDefaultGst(BusinessFlags::presetFor(shopType).forShop(shopType));
}

bool BusinessProfileSettings::gstOnBills() const {
    try {
        return flags().gst;
    } catch (const stowbox::StowboxError&) {
        return false;
    }
}

// The 0 for a missing or odd stamp is lower than any server stamp from 1 up, so such a server
// profile then applies.
std::int64_t BusinessProfileSettings::updatedAtMs() const {
    return settingInteger(m_settings.get(kUpdatedKey)).value_or(0);
}

void BusinessProfileSettings::hydrate() {
    if (!m_settings.containsKey(kTypeKey)) {
        if (m_restaurantMode.isEnabled()) {
            m_settings.put(kTypeKey, storageName(BusinessType::restaurant).toStdString());
            storeFlags(BusinessFlags::preset(BusinessPreset::dining));
        } else {
            // No flags are stored with the general type here; turnGstOffOnce() writes them if it
            // has yet to run.
            m_settings.put(kTypeKey, storageName(BusinessType::general).toStdString());
        }
    }
    // Comes before publish(), so listeners are not first told a GST switch that is about to go
    // off.
    turnGstOffOnce();
    publish();
    const BusinessFlags current = flags();
    syncRestaurantMode(current.tables || current.kot);
}

void BusinessProfileSettings::applyFromServer(const nlohmann::ordered_json& profile, bool force) {
    if (!profile.is_object() || profile.empty()) return;
    // A profile's "menu_url" and "menu_slug" are the shop's public menu link too.
    PublicMenuLink(m_settings).apply(profile);
    const auto stampField = profile.find("updated_at_ms");
    // A stamp that is missing, negative or no number counts as none. The check below guards only
    // the type and the switches; the menu link has been handed on by then.
    const std::int64_t serverStamp = stampField != profile.end() ? wholeNumber(*stampField) : 0;
    // The server wins ties; a profile without a stamp always applies.
    if (!force && serverStamp >= 1 && serverStamp < updatedAtMs()) return;

    const auto typeField = profile.find("type");
    // A profile without "type" makes the shop general; it does not keep the stored type.
    const BusinessType newType =
        businessTypeFromStorage(typeField != profile.end() ? jsonValueText(*typeField) : QString());
    const auto flagsField = profile.find("flags");
    const BusinessFlags read = flagsField != profile.end() && flagsField->is_object()
                                   ? BusinessFlags::fromJson(*flagsField)
                                   : BusinessFlags::presetFor(newType);
    // Uses the new type because type() still gives the old one here. GST sent as on is stored as
    // off, not just hidden, while no choice is stored, so takeGstChoice() has to come first for it
    // to survive.
    const BusinessFlags applied = withoutDefaultGst(read.forShop(newType));

    m_settings.put(kTypeKey, storageName(newType).toStdString());
    storeFlags(applied);
    // Without a server stamp the local time is used, and from then on unforced profiles with an
    // earlier stamp are dropped.
    m_settings.put(kUpdatedKey, serverStamp >= 1 ? serverStamp : m_clock.nowMs());
    syncRestaurantMode(applied.tables || applied.kot);
    publish();
}

void BusinessProfileSettings::setFlags(const BusinessFlags& flags) {
    const BusinessFlags stored = flags.forShop(type());
    storeFlags(stored);
    m_settings.put(kUpdatedKey, m_clock.nowMs());
    syncRestaurantMode(stored.tables || stored.kot);
    // Told after the switches and the stamp are stored, so a callback that reads the box finds the
    // new values.
    noteShopChange();
    publish();
}

void BusinessProfileSettings::noteShopChange() const {
    if (m_shopChanged) m_shopChanged();
}

std::optional<bool> BusinessProfileSettings::gstChoice() const {
    const std::optional<Value> stored = m_settings.get(kGstChoiceKey);
    if (!holdsBool(stored)) return std::nullopt;
    return stored->as<bool>();
}

// Leaves the flags and the stamp alone and does not publish; listeners hear of a changed reading
// at the next publish().
void BusinessProfileSettings::takeGstChoice(bool gst) {
    m_settings.put(kGstChoiceKey, gst);
}

void BusinessProfileSettings::setFlag(const BusinessFlagChanges& changes) {
    // Stored before setFlags() publishes: with the choice written later, the profile told for a
    // first GST switch-on would still say off.
    if (changes.gst) m_settings.put(kGstChoiceKey, *changes.gst);
    setFlags(flags().copyWith(changes));
}

BusinessFlags BusinessProfileSettings::withoutDefaultGst(BusinessFlags flags) const {
    if (flags.gst && !gstChosenByShop()) flags.gst = false;
    return flags;
}

// Asks only whether a choice exists, not which one; on or off then comes from the flags.
bool BusinessProfileSettings::gstChosenByShop() const {
    return holdsBool(m_settings.get(kGstChoiceKey));
}

void BusinessProfileSettings::storeFlags(const BusinessFlags& flags) {
    m_settings.put(kFlagsKey, writeJsonText(flags.toJson()).toStdString());
}

// Runs once per install and switches GST off even where the shop had it on: bills carried GST
// before the shop was ever asked, and only the shop's own choice may turn it back on.
void BusinessProfileSettings::turnGstOffOnce() {
    const std::optional<Value> done = m_settings.get(kGstOffDoneKey);
    if (done && done->is<bool>() && done->as<bool>()) return;
    BusinessFlags current = flags();
    current.gst = false;
    storeFlags(current);
    // Marked done only after the flags are stored, so a failed write leaves the step to be tried
    // again at the next start.
    m_settings.put(kGstOffDoneKey, true);
    m_settings.put(kUpdatedKey, m_clock.nowMs());
}

// Does nothing when the mode already agrees, so the first start of a general shop leaves the
// mode's key unwritten.
void BusinessProfileSettings::syncRestaurantMode(bool on) {
    if (on != m_restaurantMode.isEnabled()) m_restaurantMode.setEnabled(on);
}

// What listeners get is always what the readers give, so a screen never shows a switch that
// the bills do not follow.
void BusinessProfileSettings::publish() {
    listenable.setValue(current());
}

}  // namespace morvane
