#include "features/billing/domain/sale_credit.h"

#include <algorithm>

#include "core/utils/phone_number.h"
#include "features/billing/domain/sale_guards.h"

namespace morvane {

std::optional<QString> saleCreditLimitError(const std::optional<Customer>& customer, const CustomerBillDues& dues,
                                            const QString& mobile, double due, const QString& editedBillId) {
    if (!(due > kMoneyEpsilon) || !customer || PhoneNumber::normalize(mobile).isEmpty()) return std::nullopt;
    const double owed = std::max(0.0, dues.billDue(editedBillId) + customer->openingDue);
    return creditLimitMessage(customer->creditLimit, due, owed);
}

std::optional<QString> checkoutCreditLimitError(CustomerRepository& customers, OrderRepository& orders,
                                                const QString& mobile, double due, const QString& editedBillId) {
    if (!(due > kMoneyEpsilon)) return std::nullopt;
    return saleCreditLimitError(customers.getByMobile(mobile).value_or(std::nullopt),
                                orders.duesOf(mobile).value_or(CustomerBillDues{}), mobile, due, editedBillId);
}

}  // namespace morvane
