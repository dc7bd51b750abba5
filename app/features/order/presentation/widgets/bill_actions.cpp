#include "features/order/presentation/widgets/bill_actions.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "core/auth/permission_service.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_toast.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/widgets/sale_in_progress.h"

namespace morvane {

// The texts live outside the coroutines: GCC 12 cannot keep a string literal in a coroutine frame.
namespace {

QString voidAction() {
    return t("void this bill");
}

QString editAction() {
    return t("edit this bill");
}

ConfirmRequest voidQuestion(const Bill& bill) {
    return {.title = t("Void bill"),
            .message = t("Void {billNo}? The invoice stays in history as voided and stock is put back. It is not "
                         "deleted.",
                         {{QStringLiteral("billNo"), bill.billNo}}),
            .confirmLabel = t("Void"),
            .destructive = true};
}

ConfirmRequest replaceCartQuestion(const Bill& bill) {
    return {.title = t("Replace cart"),
            .message = t("Current cart will be cleared to edit {billNo}. Continue?",
                         {{QStringLiteral("billNo"), bill.billNo}}),
            .confirmLabel = t("Edit bill")};
}

void refuseVoided(QWidget* context) {
    AppToast::warning(context, t("Voided bills cannot be edited."));
}

// The counter opened for the edit names it: any other way to the counter is a new bill.
QString billingLocation(const Bill& bill) {
    return QStringLiteral("/billing?edit=") + QString::fromLatin1(QUrl::toPercentEncoding(bill.id));
}

}  // namespace

bool BillActions::mayRefund(QWidget* context) const {
    if (m_services.permissions.can(AppPermission::refund)) return true;
    AppToast::error(context, m_services.permissions.deniedMessage(AppPermission::refund), t("Access denied"));
    return false;
}

QCoro::Task<bool> BillActions::voidBill(QWidget* context, Bill bill) {
    const QPointer<QWidget> screen = context;
    if (!mayRefund(context)) co_return false;
    if (!co_await m_services.requireManagerPin(context, voidAction()) || !screen) co_return false;
    if (!co_await m_services.confirm(context, voidQuestion(bill)) || !screen) co_return false;
    co_await sendVoid(bill.id);
    co_return true;
}

QCoro::Task<> BillActions::sendVoid(QString billId) const {
    // These outlive the screen, which holds the actions and may close while the void waits.
    OrderBloc& orders = m_services.orders;
    const std::function<void()> reloadProducts = m_services.reloadProducts;
    const std::function<void()> reloadStock = m_services.reloadStock;
    if (m_services.untilVoidReadsStand) co_await m_services.untilVoidReadsStand();
    orders.add(VoidOrder{billId});
    if (reloadProducts) reloadProducts();
    if (reloadStock) reloadStock();
}

QCoro::Task<> BillActions::edit(QWidget* context, Bill bill) {
    const QPointer<QWidget> screen = context;
    if (bill.isVoided) {
        refuseVoided(context);
        co_return;
    }
    if (!mayRefund(context)) co_return;
    if (!co_await m_services.requireManagerPin(context, editAction()) || !screen) co_return;
    const SaleInProgress& sale = m_services.sale;
    // A cart already editing this bill is this bill: nothing of the user's would be lost.
    const bool replacesCart = sale.cartLineCount() > 0 && sale.editingBillId() != bill.id;
    if (replacesCart && (!co_await m_services.confirm(context, replaceCartQuestion(bill)) || !screen)) co_return;
    m_services.sale.loadBillForEdit(bill);
    m_services.go(billingLocation(bill));
}

}  // namespace morvane
