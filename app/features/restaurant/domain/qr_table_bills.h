// What the server must learn when a table holding guests' QR orders was billed through the
// table: each order of no visit is done, and each visit is closed with the bill's number and
// the orders the bill covered. Without it the orders stay open on the server and come back as a
// phantom table to bill twice.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

#include "features/restaurant/domain/qr_order.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

struct QrTableBill {
    std::int64_t visitId = 0;  // 0: `orderIds` holds one order of no visit, to be marked done
    QString billNo{};
    QList<std::int64_t> orderIds{};  // ascending

    bool operator==(const QrTableBill&) const = default;
};

// For every billed or closed table session with a bill number, its QR lines' orders that the
// server still lists as open, by visit; in the sessions' order.
QList<QrTableBill> qrOrdersBilledAtTables(const QList<TableSession>& sessions, const QList<QrOrder>& orders);

}  // namespace morvane
