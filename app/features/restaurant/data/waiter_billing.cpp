#include "features/restaurant/data/waiter_billing.h"

#include "core/sync/setting_reads.h"

namespace morvane {

bool WaiterBilling::enabled() const {
    try {
        return settingBool(m_settings.get("waiter_can_bill_v1")).value_or(true);
    } catch (...) {
        return true;
    }
}

}  // namespace morvane
