// Whether sales deduct stock, and whether they may sell beyond it.
#pragma once

#include <optional>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class BusinessProfileSettings;

// Stock is deducted only where the shop has the inventory module and has chosen to track stock
// ("stock_tracking_choice_v1" and "stock_tracking_enabled_v1"); a shop that never chose does not
// deduct. Overselling is refused only while stock is tracked and the negative-stock lock is on.
// Readers answer the safe defaults when settings cannot be read: no tracking, overselling allowed.
class PosStockPolicy final {
public:
    // `settings` is the box "settings"; `profile` outlives this policy.
    PosStockPolicy(stowbox::Box<stowbox::Value> settings, BusinessProfileSettings& profile);
    PosStockPolicy(const PosStockPolicy&) = delete;
    PosStockPolicy& operator=(const PosStockPolicy&) = delete;

    // Read on every use.
    bool tracksStock() const;
    bool allowOversell() const;

    // Stores the choice and marks it for the next sync push; turning tracking on also turns the
    // inventory module on. Box write errors reach the caller; keys written before stay.
    void setTracksStock(bool value);
    // The choice the shop made, none before it made one.
    std::optional<bool> choice() const;
    // The shop's choice from another counter: stored, neither marked for a push nor told as a
    // change of this device's.
    void takeShopChoice(bool value);

private:
    stowbox::Box<stowbox::Value> m_settings;
    BusinessProfileSettings& m_profile;
};

}  // namespace morvane
