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
    // The bill settles the active session: the restaurant closes it once nothing is owed.
    virtual void onBillCompleted(const Bill& bill) = 0;
};

}  // namespace morvane
