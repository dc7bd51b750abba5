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
    const std::optional<Customer> customer = customers.getByMobile(mobile).value_or(std::nullopt);
    const std::expected<CustomerBillDues, Failure> dues = orders.duesOf(mobile);
    // Dues that cannot be told (their look-ups being prepared after an update) never let a
    // credit past its limit: the sale waits for them, or takes another tender.
    if (!dues && customer && customer->creditLimit > kMoneyEpsilon) return dues.error().message;
    return saleCreditLimitError(customer, dues.value_or(CustomerBillDues{}), mobile, due, editedBillId);
}

}  // namespace morvane
