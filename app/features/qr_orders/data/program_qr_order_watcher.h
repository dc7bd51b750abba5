// The QR order watcher as the program runs it: the back office's orders over the app's session,
// the settings box, the inbox, the activity log, desktop toasts, the announce switch and voice, and
// the customers the guests become, and the kitchen tickets of the orders this counter accepts.
#pragma once

#include <memory>

#include "features/qr_orders/data/qr_order_watcher.h"

namespace morvane {

class ActivityLog;
class QrOrderCustomers;
class QrOrderTickets;

// All live as long as the program.
std::unique_ptr<QrOrderWatcher> makeProgramQrOrderWatcher(ActivityLog& activity, QrOrderCustomers& customers,
                                                          QrOrderTickets& tickets);

}  // namespace morvane
