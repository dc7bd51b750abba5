#include "features/restaurant/data/waiter_billing.h"

#include "core/sync/setting_reads.h"

namespace morvane {

bool WaiterBilling::enabled(const stowbox::Box<stowbox::Value>& settings) {
    return settingBool(settings.get(kKey)).value_or(true);
}

}  // namespace morvane
