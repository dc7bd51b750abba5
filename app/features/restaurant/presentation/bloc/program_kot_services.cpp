/*
 * Builds the functions through which a kitchen ticket reaches the printers, the staff and the
 * activity log. Routing hands its jobs back to the caller, while a slip or a ring is started and
 * its result dropped.
 */
#include "features/restaurant/presentation/bloc/program_kot_services.h"

#include <QDebug>

#include <exception>

#include "core/activity/activity_log.h"
#include "core/printer/printer_service.h"
#include "features/restaurant/data/kot_print_router.h"

namespace morvane {

namespace {

// A slip that fails is not retried and changes nothing: its outcome is only logged.
QCoro::Task<> printSlip(PrinterService& printer, KitchenTicketRequest slip) {
    // The task of this coroutine is discarded by its caller, so an exception leaving it would
    // reach nobody; it ends in the log here instead.
    try {
        const PrintJobResult result = co_await printer.printKitchenTicket(std::move(slip));
        if (!result.succeeded())
            qInfo().noquote() << QStringLiteral("[restaurant] kitchen slip not printed: %1").arg(result.message);
    } catch (const std::exception& error) {
        qInfo().noquote() << QStringLiteral("[restaurant] kitchen slip not printed: %1").arg(QString::fromUtf8(error.what()));
    }
}

}  // namespace

// The printer and the log are captured by reference and must outlive the returned functions, while
// the ring client is copied into its own.
KotServices programKotServices(PrinterService& printer, QrOrderApi staffRings, ActivityLog& activity) {
    return {
        // A router over the printers as saved at this moment, for each ticket.
        .routeJobs = [&printer](const QList<KotTicketLine>& lines) { return KotPrintRouter(printer.store()).buildJobs(lines); },
        .printSlip = [&printer](KitchenTicketRequest slip) { (void)printSlip(printer, std::move(slip)); },
        .ringStaff = [staffRings](const QString& kind, const QString& tableLabel,
                                  int ticket) { (void)staffRings.ringStaff(kind, tableLabel, ticket); },
        .recordActivity =
            [&activity](const QString& action, const QString& summary, const QString& entityId) {
                activity.record(action, QStringLiteral("orders"), summary, {.entityId = entityId});
            },
    };
}

}  // namespace morvane
