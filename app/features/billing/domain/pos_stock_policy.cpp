// The stock rules of sales.
#include "features/billing/domain/pos_stock_policy.h"

#include "core/sync/setting_reads.h"
#include "core/business/business_profile_settings.h"

namespace morvane {

namespace {

constexpr const char* kChoiceKey = "stock_tracking_choice_v1";
constexpr const char* kEnabledKey = "stock_tracking_enabled_v1";
constexpr const char* kSyncDirtyKey = "stock_tracking_sync_dirty_v1";

}  // namespace

PosStockPolicy::PosStockPolicy(stowbox::Box<stowbox::Value> settings, BusinessProfileSettings& profile)
    : m_settings(std::move(settings)), m_profile(profile) {}

// The choice key only has to hold a readable boolean, true or false; the enabled key decides. An
// unreadable enabled value is an empty optional, which does not equal true.
bool PosStockPolicy::tracksStock() const {
    try {
        return m_profile.flags().inventory && settingBool(m_settings.get(kChoiceKey)).has_value() &&
               settingBool(m_settings.get(kEnabledKey)) == true;
    } catch (...) {
        return false;
    }
}

bool PosStockPolicy::allowOversell() const {
    try {
        // Untracked stock allows overselling whatever the lock says. tracksStock() handles its own
        // errors, so the catch below serves the second read of the flags.
        return !tracksStock() || !m_profile.flags().negativeStockLock;
    } catch (...) {
        return true;
    }
}

void PosStockPolicy::setTracksStock(bool value) {
    m_settings.put(kChoiceKey, stowbox::Value(value));
    m_settings.put(kEnabledKey, stowbox::Value(value));
    m_settings.put(kSyncDirtyKey, stowbox::Value(true));
    if (value) {
        // Writes the flags only when the module is off; turning tracking off never touches them.
        const BusinessFlags flags = m_profile.flags();
        if (!flags.inventory) m_profile.setFlags(flags.copyWith({.inventory = true}));
    }
    // Comes last, so that the new choice and flags are already stored when the change is noted.
    m_profile.noteShopChange();
}

std::optional<bool> PosStockPolicy::choice() const {
    // Tells only whether a choice was made; the answer itself comes from the enabled key, false if
    // that is unreadable.
    if (!settingBool(m_settings.get(kChoiceKey)).has_value()) return std::nullopt;
    return settingBool(m_settings.get(kEnabledKey)).value_or(false);
}

void PosStockPolicy::takeShopChoice(bool value) {
    m_settings.put(kChoiceKey, stowbox::Value(value));
    m_settings.put(kEnabledKey, stowbox::Value(value));
}

}  // namespace morvane
