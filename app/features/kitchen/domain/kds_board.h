// What the kitchen sees: every open table's kitchen tickets less what was taken back from them
// since they were sent, the guests' open QR orders and today's counter token bills, each placed
// in its column, newest first. A pure function of its inputs and the time given: it reads no
// storage and keeps nothing, so it is run afresh on every change.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

#include "features/kitchen/domain/kds_ticket.h"
#include "features/order/domain/bill.h"
#include "features/restaurant/domain/qr_order.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

class KdsBoard final {
public:
    KdsBoard() = delete;

    // A billed table stays while the kitchen may still work on it; a served ticket a little while.
    static constexpr int kBilledHours = 18;
    static constexpr int kServedHours = 2;

    // `statuses` are the local statuses of QR and counter tickets by key (kdsQrKey, kdsBillKey).
    static QList<KdsTicket> compose(const QList<Bill>& bills, const QList<QrOrder>& qrOrders,
                                    const QList<TableSession>& sessions, const QHash<QString, QString>& statuses,
                                    const QDateTime& now);

    // The column of a kitchen ticket from the lines not yet served: none left is served, all
    // pending fresh, all ready ready, any other mix preparing.
    static KdsColumn kotColumn(const KotTicket& kot);
    // The column of a QR order from the server's status and the kitchen's own.
    static KdsColumn qrColumn(const QString& status, const QString& local);
    // The digits at the end of an order number, leading zeros kept; else the number; else "QR".
    static QString shortNo(const QString& orderNo);
};

}  // namespace morvane
