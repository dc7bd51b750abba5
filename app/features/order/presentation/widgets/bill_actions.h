// The two actions on a saved bill: voiding it (it stays in the history, its stock goes back) and
// opening it in the sale in progress for editing. Both need the refund right, then the manager
// PIN, and both ask first.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/widgets/confirm_action.h"
#include "features/order/domain/bill.h"

class QWidget;

namespace morvane {

class OrderBloc;
class PermissionService;
class SaleInProgress;

class BillActions final {
public:
    // Everything outlives the actions.
    struct Services {
        const PermissionService& permissions;
        // The manager's approval of the action ("void this bill"); false when refused or dismissed.
        std::function<QCoro::Task<bool>(QWidget* context, QString action)> requireManagerPin;
        std::function<QCoro::Task<bool>(QWidget* context, ConfirmRequest request)> confirm = askToConfirm;
        OrderBloc& orders;
        // Sent after a void: its stock is back, so the items and the stock ledger load again.
        std::function<void()> reloadProducts{};
        std::function<void()> reloadStock{};
        SaleInProgress& sale;
        std::function<void(const QString& location)> go{};  // replaces the current location
        // Goes on once what a void reads of the stock movements and the recipes stands ready to
        // read without a wait of the screen thread (after an update, the one-time makings' first
        // walks find it); none: it always does.
        std::function<QCoro::Task<>()> untilVoidReadsStand{};
    };

    explicit BillActions(Services services) : m_services(std::move(services)) {}

    // True when the void was sent to the order list, whose state then tells how it went; false
    // when the user was refused or backed out. `context` is any widget of the calling screen. A
    // void confirmed while its reads are still being found is sent once they stand, the window
    // live meanwhile, even if the screen closed.
    QCoro::Task<bool> voidBill(QWidget* context, Bill bill);
    // Sends the void of a bill the user confirmed once its reads stand, the window live
    // meanwhile, and reloads the products and the stock; it goes on if the screen that holds
    // these actions closes meanwhile.
    QCoro::Task<> sendVoid(QString billId) const;
    // Ends when the bill is in the sale and the billing counter shows, or the user stopped.
    QCoro::Task<> edit(QWidget* context, Bill bill);

private:
    bool mayRefund(QWidget* context) const;

    Services m_services;
};

}  // namespace morvane
