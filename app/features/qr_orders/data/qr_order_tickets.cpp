/*
 * Turns an order into kitchen tickets: its lines are given their categories, split into one job
 * per printer, sent one after another and counted as printed or failed. Two sets of ids stop
 * repeats: the one in settings survives a restart, the one in memory covers orders whose printing
 * is still under way. An id moves to the stored set only when at least one of its jobs printed, so
 * an order that failed everywhere stays open for another try.
 */
#include "features/qr_orders/data/qr_order_tickets.h"

#include <QDateTime>

#include <exception>
#include <utility>

#include "core/utils/clock.h"
#include "features/qr_orders/data/stored_order_ids.h"
#include "features/restaurant/domain/qr_table_seating.h"
#include "features/restaurant/presentation/bloc/kot_printing.h"

namespace morvane {

namespace {

// "QR 17" over the ticket, as the kitchen display names the order; the server's id without a number.
QString ticketNoOf(const QrOrder& order) {
    // " Q17 " gives "QR Q17"; a blank number on the order with id 17 gives "QR 17".
    const QString number = order.orderNo.trimmed();
    return QStringLiteral("QR ") + (number.isEmpty() ? QString::number(order.id) : number);
}

}  // namespace

QrOrderTickets::QrOrderTickets(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QList<KotTicketLine> QrOrderTickets::ticketLines(const QrOrder& order) const {
    QList<KotTicketLine> lines;
    for (const TableOrderLine& line : qrOrderLines(order))
        lines.append({.lineId = line.lineId,
                      .productId = line.productId,
                      .name = line.name,
                      .quantity = line.quantity,
                      .note = line.note,
                      .category = m_deps.categoryOf ? m_deps.categoryOf(line.productId) : QString()});
    return lines;
}

QSet<std::int64_t> QrOrderTickets::printed() const {
    return readOrderIds(m_deps.settings(), kPrintedKey);
}

void QrOrderTickets::remember(std::int64_t id) {
    QSet<std::int64_t> ids = printed();
    ids.insert(id);
    storeOrderIds(m_deps.settings(), kPrintedKey, ids, kPrintedLimit);
}

QCoro::Task<KotPrintCounts> QrOrderTickets::printOnce(QrOrder order) {
    // The stored set is written only after the last job, so m_printing has to stop a second accept
    // that comes while a printer is awaited. Nothing suspends between this check and the insert
    // below.
    if (order.id < 1 || m_printing.contains(order.id) || printed().contains(order.id)) co_return KotPrintCounts{};
    const QList<KotTicketLine> lines = ticketLines(order);
    if (lines.isEmpty()) co_return KotPrintCounts{};
    m_printing.insert(order.id);

    const QString ticketNo = ticketNoOf(order);
    const KotTicket ticket{.id = QStringLiteral("qr-") + QString::number(order.id),
                           .createdAt = QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs()),
                           .lines = lines};
    const QString table = order.tableLabel.trimmed();
    const QString shopName = m_deps.shopName();
    KotPrintCounts counts;
    for (const KotPrinterJob& job : m_deps.routeJobs ? m_deps.routeJobs(lines) : QList<KotPrinterJob>{}) {
        KitchenTicketRequest request{.ticket = ticket,
                                     .tableLabel = table,
                                     .dedupeKey = QStringLiteral("qr-kot-%1-%2").arg(order.id).arg(job.printerId),
                                     .linesOverride = job.lines,
                                     .orderType = table.isEmpty() ? QStringLiteral("TAKEAWAY") : QStringLiteral("DINE-IN"),
                                     .printerId = job.printerId,
                                     .shopName = shopName,
                                     .stationName = job.printerName,
                                     .ticketNo = ticketNo};
        PrintJobResult result;
        try {
            result = co_await m_deps.printing.printKitchenTicket(std::move(request));
        } catch (const std::exception& error) {
            // A throwing printer counts as one failure, so the remaining printers still get their
            // slips and the id is still taken out of m_printing below.
            result = PrintJobResult::failure(QString::fromUtf8(error.what()), std::nullopt, job.printerId);
        }
        ++(result.succeeded() ? counts.printed : counts.failed);
    }
    m_printing.remove(order.id);
    // One slip out is enough to remember the order. With one printed and one failed, a later
    // accept prints nothing more, and the counter is told that 1 of its 2 tickets did not print.
    if (counts.printed > 0) remember(order.id);
    if (counts.failed > 0)
        m_deps.tellUnprinted(ticketNo + QStringLiteral(" did not reach the kitchen"),
                             QStringLiteral("%1 of its %2 kitchen tickets did not print. Call the order in to the "
                                            "kitchen.")
                                 .arg(counts.failed)
                                 .arg(counts.failed + counts.printed));
    co_return counts;
}

}  // namespace morvane
