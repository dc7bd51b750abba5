// The shop's customers as the checkout reaches them: matched by the phone match key of their
// mobile, with what they owe worked out from their bills.
#pragma once

#include <QList>
#include <QString>

#include <expected>
#include <optional>

#include "core/error/failure.h"
#include "features/customer/domain/customer.h"
#include "features/customer/domain/customer_ledger_summary.h"

namespace morvane {

class CustomerRepository {
public:
    virtual ~CustomerRepository() = default;

    // Sorted by lower-case name.
    virtual std::expected<QList<Customer>, Failure> getAll() = 0;
    // The customer whose mobile has the same phone match key; none when there is none.
    virtual std::expected<std::optional<Customer>, Failure> getByMobile(const QString& mobile) = 0;
    // Over the bills of that mobile that are not voided, plus the customer's opening due.
    virtual std::expected<CustomerLedgerSummary, Failure> getLedgerSummary(const QString& mobile) = 0;
    // Merged into the stored customer of the same mobile key: that customer keeps its id and
    // created time and takes only the new texts that are not empty, a credit limit above 0, and
    // the opening due only when the ids match. Refused without a mobile key.
    virtual std::expected<Customer, Failure> upsert(const Customer& customer) = 0;
};

}  // namespace morvane
