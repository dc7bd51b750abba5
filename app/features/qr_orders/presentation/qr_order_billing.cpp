/*
 * Puts planned QR orders into the sale and tells the server when they have been billed. A plan is
 * applied as sale events, and arming remembers a reference with its order or visit; when the sale
 * completes a bill whose notes carry that reference, the order is set to done or the visit is
 * closed. While an armed visit is still being billed, its later orders can be added to the same
 * sale. Bills made at the tables take a separate path that does not need arming.
 */
#include "features/qr_orders/presentation/qr_order_billing.h"

#include <QStringList>

#include <algorithm>
#include <exception>

#include <QDebug>
#include "features/restaurant/domain/qr_table_bills.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

// The server call runs on its own; its outcome, failure included, only shows at the next poll.
QCoro::Task<> unattended(QCoro::Task<bool> call) {
    // Callers throw this task away, so an exception would go unseen if it were not logged here. A
    // plain false is dropped.
    try {
        co_await std::move(call);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[qr orders] a finished bill could not be reported: %1")
                                    .arg(QString::fromUtf8(error.what()));
    }
}

}  // namespace

QrOrderBilling::QrOrderBilling(Dependencies dependencies) : m_deps(std::move(dependencies)) {
    // The listener holds `this`, so the watch must stay in place for as long as the sale can call
    // it.
    m_deps.sale.listen([this] { onSaleChanged(); });
}

// Clearing comes first, or the plan would be added to the items of the sale before it. A plan with
// one line makes four events.
void QrOrderBilling::apply(const QrBillPlan& plan) {
    m_deps.sale.add(ClearCartEvent{});
    addLines(plan);
    m_deps.sale.add(SetCustomerEvent{.name = plan.customerName, .mobile = plan.customerMobile});
    m_deps.sale.add(SetBillContextEvent{.tableLabel = plan.tableLabel, .orderNote = plan.orderNote});
}

void QrOrderBilling::addLines(const QrBillPlan& plan) {
    for (const QrBillLine& line : plan.lines)
        m_deps.sale.add(AddProductToCartEvent{.product = line.product, .quantity = line.quantity, .priceOverride = line.price});
}

// This and armSession each drop the other's watch, so an order and a visit are never armed
// together.
void QrOrderBilling::arm(QString reference, std::int64_t orderId) {
    clearSessionWatch();
    m_armedOrderId = orderId;
    m_reference = std::move(reference);
}

void QrOrderBilling::armSession(QString reference, QList<std::int64_t> orderIds, std::int64_t sessionId,
                                QString tableLabel) {
    m_armedOrderId.reset();
    m_armedSessionId = sessionId;
    m_orderIds = std::move(orderIds);
    m_reference = std::move(reference);
    m_tableLabel = std::move(tableLabel);
}

void QrOrderBilling::clearSessionWatch() {
    m_armedSessionId.reset();
    m_orderIds.clear();
    m_tableLabel.clear();
}

void QrOrderBilling::onSaleChanged() {
    const BillingState& state = m_deps.sale.state();
    if (!state.billCompleted) return;
    const std::optional<Bill>& bill = state.lastCompletedBill;
    // Nothing armed: no reference, and nothing to report.
    if (!m_armedOrderId && !m_armedSessionId) return;
    // A bill without the reference belongs to another sale, and the watch stays armed for its own.
    // A missing bill counts as one with empty notes.
    if (!carriesQrReference(bill ? bill->notes : QString(), m_reference)) return;
    // Everything needed is copied out and the watch disarmed before the call, so another change
    // with the same completed bill reports nothing twice.
    const std::optional<std::int64_t> orderId = std::exchange(m_armedOrderId, std::nullopt);
    const std::optional<std::int64_t> sessionId = m_armedSessionId;
    const QList<std::int64_t> orderIds = m_orderIds;
    const QString billNo = bill ? bill->billNo : QString();
    clearSessionWatch();
    m_reference.clear();
    if (sessionId && *sessionId > 0) {
        (void)unattended(m_deps.closeSession(billNo, orderIds, *sessionId));
    } else if (orderId) {
        (void)unattended(m_deps.setStatus(*orderId, QStringLiteral("done")));
    }
}

// With visit 7 armed for order 30, an open order 31 of that visit has its lines added without
// clearing the sale, and the closing bill then covers both.
void QrOrderBilling::takeNewRounds() {
    if (!m_armedSessionId || m_reference.isEmpty()) return;
    const BillingState& state = m_deps.sale.state();
    // The reference in the note shows that the sale is still this visit's; another customer's bill
    // must not receive these lines.
    if (state.billCompleted || state.cartItems.isEmpty() || !carriesQrReference(state.orderNote, m_reference)) return;
    const QList<QrOrder> orders = m_deps.orders();
    QList<QrOrder> fresh;
    for (const QrOrder& order : orders)
        if (order.sessionId == *m_armedSessionId && order.isOpen() && !m_orderIds.contains(order.id))
            fresh.append(order);
    if (fresh.isEmpty()) return;
    const QList<Product> products = m_deps.products();
    for (const QrOrder& order : fresh) {
        const std::optional<QrBillPlan> plan = planQrOrderBill(order, products);
        if (!plan) continue;  // looked at again at the next change
        addLines(*plan);
        // Noted only once its lines are in the sale, so the next call does not add them again.
        m_orderIds.append(order.id);
    }
    // The new note replaces the old one, so it starts with the reference, without which the
    // finished bill would not be recognised. It then names all billed orders still listed, not
    // just the fresh ones, as in "QR 30 31".
    QStringList parts{m_reference};
    QStringList numbers;
    for (const QrOrder& order : orders)
        if (m_orderIds.contains(order.id) && !order.orderNo.trimmed().isEmpty()) numbers.append(order.orderNo.trimmed());
    if (!numbers.isEmpty()) parts.append(QStringLiteral("QR ") + numbers.join(u' '));
    const QString table = m_tableLabel.trimmed();
    if (!table.isEmpty()) parts.append(tableCaption(table));
    m_deps.sale.add(SetBillContextEvent{.tableLabel = table, .orderNote = parts.join(QStringLiteral(" · "))});
}

void QrOrderBilling::reportTableBills(const QList<TableSession>& sessions) {
    for (const QrTableBill& bill : qrOrdersBilledAtTables(sessions, m_deps.orders())) {
        // Skipped only when every order was reported before: after 30 alone, a bill for 30 and 31
        // goes out with both ids. An empty list counts as reported, so the first id read below
        // exists.
        if (std::all_of(bill.orderIds.begin(), bill.orderIds.end(),
                        [this](std::int64_t id) { return m_reportedTableOrders.contains(id); }))
            continue;
        // Marked before the call goes out, so the same sessions handed in again do not send it a
        // second time.
        for (const std::int64_t id : bill.orderIds) m_reportedTableOrders.insert(id);
        if (bill.visitId > 0)
            (void)unattended(m_deps.closeSession(bill.billNo, bill.orderIds, bill.visitId));
        else
            (void)unattended(m_deps.setStatus(bill.orderIds.value(0), QStringLiteral("done")));
    }
}

}  // namespace morvane
