/*
 * Works out which guests' QR orders a finished table's bill covered, so the server can be told to
 * close them. Orders still open are first indexed by id; each billed or closed session that has a
 * bill number then has its lines traced back to order ids through `qrOrderOfLine` and grouped by
 * visit. For each session the visits come first, in ascending order, then one entry for each order
 * of no visit.
 */
#include "features/restaurant/domain/qr_table_bills.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

#include "features/restaurant/domain/qr_table_seating.h"

namespace morvane {

QList<QrTableBill> qrOrdersBilledAtTables(const QList<TableSession>& sessions, const QList<QrOrder>& orders) {
    QHash<std::int64_t, const QrOrder*> open;
    for (const QrOrder& order : orders)
        if (order.isOpen() && order.sessionStatus.toUpper() != QLatin1String("CLOSED")) open.insert(order.id, &order);
    QList<QrTableBill> bills;
    if (open.isEmpty()) return bills;
    for (const TableSession& session : sessions) {
        const bool done = session.status == TableSessionStatus::billed || session.status == TableSessionStatus::closed;
        const QString billNo = session.billNo.value_or(QString()).trimmed();
        if (!done || billNo.isEmpty()) continue;
        // A set, since each dish of an order has its own line: "qr-31-0" and "qr-31-1" both lead
        // to order 31.
        QSet<std::int64_t> billed;
        for (const TableOrderLine& line : session.lines)
            if (const std::optional<std::int64_t> id = qrOrderOfLine(line.lineId); id && open.contains(*id))
                billed.insert(*id);
        std::map<std::int64_t, QList<std::int64_t>> byVisit;
        QList<std::int64_t> lone;
        for (const std::int64_t id : billed) {
            const std::int64_t visit = open.value(id)->sessionId;
            (visit > 0 ? byVisit[visit] : lone).append(id);
        }
        for (auto& [visit, ids] : byVisit) {
            // The ids come out of a hash set in no fixed order; sorting keeps the result the same
            // from run to run.
            std::sort(ids.begin(), ids.end());
            bills.append({.visitId = visit, .billNo = billNo, .orderIds = ids});
        }
        std::sort(lone.begin(), lone.end());
        for (const std::int64_t id : lone) bills.append({.billNo = billNo, .orderIds = {id}});
    }
    return bills;
}

}  // namespace morvane
