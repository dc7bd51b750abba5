// Whether a sale's due fits the customer's credit limit, against what the customer owes already.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/customer/domain/customer.h"
#include "features/order/domain/bill.h"

namespace morvane {

// None when the due is nothing, the mobile names no stored customer, or the limit holds. The
// bill being edited (`editedBillId`) is left out of what is owed already: its due is replaced.
std::optional<QString> saleCreditLimitError(const QList<Customer>& customers, const QList<Bill>& bills,
                                            const QString& mobile, double due, const QString& editedBillId);

}  // namespace morvane
