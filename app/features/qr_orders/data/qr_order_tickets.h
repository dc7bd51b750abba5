// The kitchen ticket of a guest's QR order: printed when this counter accepts the order, routed to
// the kitchen's and the bar's printers by the dishes' categories as a waiter's ticket is, and
// only once for an order, whatever restarts or accepts come after.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "features/restaurant/domain/kot_printer_job.h"
#include "features/restaurant/domain/kot_ticket_line.h"
#include "features/restaurant/domain/qr_order.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class KotPrinting;

class QrOrderTickets final {
public:
    // The orders whose ticket printed on this device, the highest ids kept.
    static constexpr const char* kPrintedKey = "qr_order_kot_v1";
    static constexpr int kPrintedLimit = 100;

    struct Dependencies {
        KotPrinting& printing;  // everything borrowed outlives the tickets
        const Clock& clock;
        // One job per printer for the lines, read from the printers as saved now.
        std::function<QList<KotPrinterJob>(const QList<KotTicketLine>& lines)> routeJobs;
        // The catalogue category of a dish, which decides its printer; empty when unknown.
        std::function<QString(const QString& productId)> categoryOf;
        std::function<std::optional<stowbox::Box<stowbox::Value>>()> settings;
        std::function<QString()> shopName = [] { return QString(); };
        // Told when a ticket reached none of its printers, so the counter can call the order in.
        std::function<void(const QString& title, const QString& body)> tellUnprinted = [](const QString&, const QString&) {};
    };

    explicit QrOrderTickets(Dependencies dependencies);

    // Prints the order's ticket on each of its printers unless this device printed it before;
    // an order with no dish to make prints nothing. A ticket that printed nowhere is not
    // remembered, so an accept after the order went back to new tries again.
    QCoro::Task<KotPrintCounts> printOnce(QrOrder order);

    // The ticket's lines: the dishes the table is seated with, each under its catalogue category.
    QList<KotTicketLine> ticketLines(const QrOrder& order) const;

private:
    QSet<std::int64_t> printed() const;
    void remember(std::int64_t id);

    Dependencies m_deps;
    QSet<std::int64_t> m_printing;  // being printed now: a second accept waits for nothing
};

}  // namespace morvane
