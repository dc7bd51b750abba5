// Billing a guest's QR order, or a whole table visit, through the counter's one sale in progress,
// and telling the server once that bill is done: the order is then marked "done", the visit
// closed with the bill number and every order it covered. While a visit's bill is still open at
// the counter, the visit's later rounds are added to it. A table that held QR orders and was
// billed through the table is reported the same way.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "features/product/domain/product.h"
#include "features/restaurant/domain/qr_bill_plan.h"
#include "features/restaurant/domain/qr_order.h"
#include "features/restaurant/domain/table_session.h"
#include "features/restaurant/presentation/bloc/table_order_bridge_owners.h"

namespace morvane {

// One for the app: arming a new watch replaces the old one. Nothing is stored.
class QrOrderBilling final {
public:
    struct Dependencies {
        TableOrderCart& sale;
        // The QR order watcher's current list, and its writes, which poll again after a success.
        std::function<QList<QrOrder>()> orders;
        std::function<QCoro::Task<bool>(std::int64_t id, QString status)> setStatus;
        std::function<QCoro::Task<bool>(QString billNo, QList<std::int64_t> orderIds, std::int64_t sessionId)>
            closeSession;
        std::function<QList<Product>()> products;  // the whole catalogue, active or not
    };

    explicit QrOrderBilling(Dependencies dependencies);
    QrOrderBilling(const QrOrderBilling&) = delete;
    QrOrderBilling& operator=(const QrOrderBilling&) = delete;

    // Replaces the sale's content with the plan: its lines, customer, table and order note. A line
    // the sale refuses (out of stock) is left out with the sale's own message.
    void apply(const QrBillPlan& plan);

    // The sale in progress holds cart lines that a plan would replace.
    bool saleHasItems() const { return !m_deps.sale.state().cartItems.isEmpty(); }

    // Waits for the completed bill whose notes carry `reference`, then marks the order done.
    void arm(QString reference, std::int64_t orderId);
    // Waits for the visit's completed bill, then closes the visit with its number and the orders
    // taken so far; until then, the visit's new rounds join the open bill.
    void armSession(QString reference, QList<std::int64_t> orderIds, std::int64_t sessionId, QString tableLabel);

    // To be run at every change of the watcher's order list.
    void takeNewRounds();
    // Tells the server of the QR orders billed through their table, once each while the app runs;
    // to be run at every change of the watcher's order list or of the floor.
    void reportTableBills(const QList<TableSession>& sessions);

private:
    void onSaleChanged();
    void clearSessionWatch();
    void addLines(const QrBillPlan& plan);

    Dependencies m_deps;
    std::optional<std::int64_t> m_armedOrderId;
    std::optional<std::int64_t> m_armedSessionId;
    QList<std::int64_t> m_orderIds;  // the visit's orders already in the sale, in the order taken
    QString m_reference;
    QString m_tableLabel;
    QSet<std::int64_t> m_reportedTableOrders;
};

}  // namespace morvane
