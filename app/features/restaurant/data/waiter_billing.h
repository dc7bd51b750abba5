// Whether waiters may bill: the switch "waiter_can_bill_v1" of the box "settings", on unless a
// boolean says otherwise.
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class WaiterBilling final {
public:
    explicit WaiterBilling(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

    // Never fails: a value that cannot be read counts as on.
    bool enabled() const;

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
