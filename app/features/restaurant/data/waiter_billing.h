// The shop's switch that lets waiters bill their tables. It travels in the restaurant section of
// sync, so every counter of the shop follows one setting.
#pragma once

#include <nlohmann/json.hpp>

#include "core/auth/staff_role.h"
#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class WaiterBilling final {
public:
    static constexpr const char* kKey = "waiter_can_bill_v1";

    WaiterBilling() = delete;

    // The stored boolean of the box "settings"; on when it is missing or not a boolean.
    static bool enabled(const stowbox::Box<stowbox::Value>& settings);
    static void setEnabled(stowbox::Box<stowbox::Value>& settings, bool on);
    // A pulled value: only a boolean that differs from the stored switch is stored. Whether it was.
    static bool applyRemote(stowbox::Box<stowbox::Value>& settings, const nlohmann::ordered_json& value);
    // The switch as this device last stored or applied it, for the screens that follow it; on
    // until `hydrate` reads the stored one at start-up.
    static ValueNotifier<bool>& listenable();
    static void hydrate(const stowbox::Box<stowbox::Value>& settings);
    // Waiters follow the switch; every other role may bill.
    static bool waiterCanBill(const stowbox::Box<stowbox::Value>& settings, StaffRole role);
    // Who may change the switch.
    static bool canToggle(StaffRole role);
};

}  // namespace morvane
