// Every writer of a synced record asks for a sync run once its change is stamped and queued. The
// request returns at once and never fails; the sync service starts its run after its debounce.
#pragma once

namespace morvane {

// Nothing happens before the sync service is made (a tool or test without one).
void scheduleSync();
// After a save, void or return of a bill: a run after the debounce, and the live push at once.
void scheduleOrderSync();

}  // namespace morvane
