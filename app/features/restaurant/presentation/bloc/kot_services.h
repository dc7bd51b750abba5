// What the kitchen ticket handlers reach beyond the floor: printer routing, void slips, staff
// rings and the activity log. A service left empty is one this program runs without: a ticket
// without printer jobs, no slip, no ring, no entry. A ticket's token comes with its send, which
// may wait on the back office for it, as no handler does.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "core/printer/relay/kitchen_ticket_request.h"
#include "features/restaurant/domain/kot_printer_job.h"
#include "features/restaurant/domain/kot_ticket_line.h"

namespace morvane {

struct KotServices {
    // One job per printer for the lines of a new ticket, read from the printers as saved now.
    std::function<QList<KotPrinterJob>(const QList<KotTicketLine>& lines)> routeJobs{};
    // Starts printing one kitchen slip (a void, a table move) and returns; its outcome changes nothing.
    std::function<void(KitchenTicketRequest slip)> printSlip{};
    // "kot_new", "kot_void" or "kot_ready" to the back office; not waited for, failures ignored.
    std::function<void(const QString& kind, const QString& tableLabel, int ticket)> ringStaff{};
    // An entry of the module "orders" in the activity log.
    std::function<void(const QString& action, const QString& summary, const QString& entityId)> recordActivity{};
};

}  // namespace morvane
