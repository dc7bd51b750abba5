// Which guests' QR orders the QR orders page shows: narrowed by status, by the paid mark and by a
// search over the order's own texts, then grouped by table visit.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/restaurant/domain/qr_order.h"

namespace morvane {

struct QrOrderFilter {
    std::optional<QString> status{};  // "new", "accepted", "done" or "rejected"; none: any
    std::optional<bool> paid{};       // none: either
    QString query{};                  // as typed

    bool operator==(const QrOrderFilter&) const = default;
};

// The orders that pass, in the list's order, grouped as `groupQrOrders` groups them. The query,
// trimmed and in any case, is looked for in the order and visit numbers, the guest's name and
// mobile, the table, the note and each item as "<qty> <name>".
QList<QrOrderGroup> visibleQrOrders(const QList<QrOrder>& orders, const QrOrderFilter& filter);

}  // namespace morvane
