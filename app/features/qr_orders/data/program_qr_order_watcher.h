// The QR order watcher as the program runs it: the back office's orders over the app's session,
// the settings box, the inbox, the activity log, desktop toasts, the announce switch and voice, and
// the customers the guests become.
#pragma once

#include <memory>

#include "features/qr_orders/data/qr_order_watcher.h"

namespace morvane {

class ActivityLog;
class QrOrderCustomers;

// Both live as long as the program.
std::unique_ptr<QrOrderWatcher> makeProgramQrOrderWatcher(ActivityLog& activity, QrOrderCustomers& customers);

}  // namespace morvane
