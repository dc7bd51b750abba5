#include "core/sync/sync_requests.h"

namespace morvane {

ValueNotifier<int>& syncRequests() {
    static ValueNotifier<int> requests{0};
    return requests;
}

void scheduleSync() {
    syncRequests().setValue(syncRequests().value() + 1);
}

}  // namespace morvane
