// Every writer of a synced record asks for a sync run once its change is stamped and queued. The
// request only counts up: it returns at once and never fails; the sync service follows the count
// and starts its run after its debounce.
#pragma once

#include "core/utils/value_notifier.h"

namespace morvane {

ValueNotifier<int>& syncRequests();
void scheduleSync();

}  // namespace morvane
