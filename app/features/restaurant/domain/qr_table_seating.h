// Guests' open QR orders seated at the tables they were placed from: each table's orders become
// lines of its open dine-in session (a new "QR menu" session when it has none), kept in step with
// the orders, and taken off again once the orders are no longer open.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "features/restaurant/domain/qr_order.h"
#include "features/restaurant/domain/qr_table_planner.h"

namespace morvane {

// The whole floor after seating `orders`; none when no table or session changes. The session
// `activeSessionId` (open at the counter) and its table are left alone, and billed or closed
// sessions are never changed. An order whose lines stand in a billed or closed session was billed
// through its table and is not seated again.
std::optional<FloorPlan> planQrTableBookings(const QList<QrOrder>& orders, const QList<DiningTable>& tables,
                                             const QList<TableSession>& sessions,
                                             const std::optional<QString>& activeSessionId, const QDateTime& now,
                                             const std::function<QString()>& newSessionId);

// The table lines of one order, item by item: "qr-<order id>-<item>", a skipped item keeping its
// place so the other lines' ids never shift; counted as sent, as the order's own ticket tells the
// kitchen. The guest's note stands on the first line only.
QList<TableOrderLine> qrOrderLines(const QrOrder& order);

// The guest order a table line was seated from ("qr-<order id>-<item>"); none for a line of the
// staff's own.
std::optional<std::int64_t> qrOrderOfLine(const QString& lineId);

// The floor's planner over the orders the QR watcher last published.
class QrOrderSeating final : public QrTablePlanner {
public:
    explicit QrOrderSeating(std::function<QList<QrOrder>()> orders) : m_orders(std::move(orders)) {}

    std::optional<FloorPlan> plan(const std::function<QString()>& newSessionId, const QDateTime& now,
                                  const QList<TableSession>& sessions, const std::optional<QString>& activeSessionId,
                                  const QList<DiningTable>& tables) override {
        return planQrTableBookings(m_orders(), tables, sessions, activeSessionId, now, newSessionId);
    }

private:
    std::function<QList<QrOrder>()> m_orders;
};

}  // namespace morvane
