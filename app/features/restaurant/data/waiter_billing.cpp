/*
 * Reads and writes one boolean in the settings box and mirrors it in a process-wide notifier.
 * Local changes and accepted pulled values both go through setEnabled, which stores first and then
 * sets the notifier, so a listener that reads the box finds the new value. Permission checks read
 * the box, not the notifier.
 */
#include "features/restaurant/data/waiter_billing.h"

#include "core/sync/setting_reads.h"

namespace morvane {

bool WaiterBilling::enabled(const stowbox::Box<stowbox::Value>& settings) {
    try {
        return settingBool(settings.get(kKey)).value_or(true);
    } catch (...) {
        return true;
    }
}

void WaiterBilling::setEnabled(stowbox::Box<stowbox::Value>& settings, bool on) {
    settings.put(kKey, on);
    listenable().setValue(on);
}

bool WaiterBilling::applyRemote(stowbox::Box<stowbox::Value>& settings, const nlohmann::ordered_json& value) {
    // An unset switch counts as on, so a pulled true writes nothing to a fresh box.
    if (!value.is_boolean() || value.get<bool>() == enabled(settings)) return false;
    setEnabled(settings, value.get<bool>());
    return true;
}

ValueNotifier<bool>& WaiterBilling::listenable() {
    static ValueNotifier<bool> notifier(true);
    return notifier;
}

void WaiterBilling::hydrate(const stowbox::Box<stowbox::Value>& settings) {
    listenable().setValue(enabled(settings));
}

bool WaiterBilling::waiterCanBill(const stowbox::Box<stowbox::Value>& settings, StaffRole role) {
    return role != StaffRole::waiter || enabled(settings);
}

bool WaiterBilling::canToggle(StaffRole role) {
    return role == StaffRole::owner || role == StaffRole::superAdmin || role == StaffRole::admin ||
           role == StaffRole::manager;
}

}  // namespace morvane
