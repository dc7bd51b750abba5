/*
 * Tests each order against the status, the paid mark and the search text, then has groupQrOrders
 * group those that pass.
 */
#include "features/qr_orders/domain/qr_order_filter.h"

#include <QStringList>

namespace morvane {

namespace {

QString searchText(const QrOrder& order) {
    QStringList parts{order.orderNo, order.sessionNo, order.customerName, order.customerMobile, order.tableLabel,
                      order.note};
    // The quantity stands before the name, so "2 masala" finds a line of 2 Masala Dosa.
    for (const QrOrderLine& item : order.items) parts.append(QString::number(item.qty) + u' ' + item.name);
    return parts.join(u' ').toLower();
}

}  // namespace

QList<QrOrderGroup> visibleQrOrders(const QList<QrOrder>& orders, const QrOrderFilter& filter) {
    // A query of blanks alone becomes empty and filters nothing.
    const QString query = filter.query.trimmed().toLower();
    QList<QrOrder> kept;
    for (const QrOrder& order : orders) {
        if (filter.status && order.status != *filter.status) continue;
        if (filter.paid && order.paid != *filter.paid) continue;
        if (!query.isEmpty() && !searchText(order).contains(query)) continue;
        kept.append(order);
    }
    return groupQrOrders(kept);
}

}  // namespace morvane
