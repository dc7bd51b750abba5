// The open restaurant table the sale bills, as the sale engine sees it.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/billing/domain/sale_bill.h"
#include "features/order/domain/bill.h"

namespace morvane {

class SaleTableBridge {
public:
    virtual ~SaleTableBridge() = default;

    // The active table session's table, waiter, guests, session and token; none for takeaway.
    virtual std::optional<SaleTableDetails> activeSession() const = 0;
    // The active session's token, else the next token number when tokens are on, else empty.
    // May wait on the back office for the shop's next number.
    virtual QCoro::Task<QString> ensureTokenNo() = 0;
    // Whether ensureTokenNo would draw a new number now, which may wait on the back office.
    virtual bool drawsTokenNo() const = 0;
    // The bill, saved, settles the session it names: the restaurant marks it billed and frees its
    // tables once nothing is owed. Whether the floor now shows it so; until it does, the sale's
    // journal stays for the start to close the session.
    virtual bool onBillCompleted(const Bill& bill) = 0;
    // Whether the session may still be billed: one the floor shows billed, by a bill that a stop
    // kept from closing it and that its replay closed since, never is again.
    virtual bool canBill(const QString& sessionId) = 0;
};

}  // namespace morvane
