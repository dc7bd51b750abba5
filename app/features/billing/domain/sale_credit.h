// Whether a sale's due fits the customer's credit limit, against what the customer owes already.
#pragma once

#include <QString>

#include <optional>

#include "features/customer/domain/customer.h"
#include "features/customer/domain/customer_repository.h"
#include "features/order/domain/customer_bill_dues.h"
#include "features/order/domain/order_repository.h"

namespace morvane {

// None when the due is nothing, the mobile is no mobile number, there is no stored customer of it,
// or the limit holds. What is owed already is the customer's opening due and the dues the bill
// store keeps for the mobile (`dues`), the bill being edited (`editedBillId`) left out: its due is
// replaced.
std::optional<QString> saleCreditLimitError(const std::optional<Customer>& customer, const CustomerBillDues& dues,
                                            const QString& mobile, double due, const QString& editedBillId);

// The checkout's check: the customer and their dues looked up in the stores, no bill read. A
// store that fails leaves that part out.
std::optional<QString> checkoutCreditLimitError(CustomerRepository& customers, OrderRepository& orders,
                                                const QString& mobile, double due, const QString& editedBillId);

}  // namespace morvane
