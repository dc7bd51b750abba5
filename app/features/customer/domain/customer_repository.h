// The shop's customers and their credit: matched by the phone match key of their mobile, what they
// owe worked out from the dues the bill store keeps, money collected against those dues and the
// outstanding set by hand.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

#include "core/error/failure.h"
#include "features/customer/domain/customer.h"
#include "features/customer/domain/customer_ledger_summary.h"
#include "features/customer/domain/customer_payment.h"
#include "features/order/domain/bill.h"

namespace morvane {

class CustomerRepository {
public:
    virtual ~CustomerRepository() = default;

    // Sorted by lower-case name.
    virtual std::expected<QList<Customer>, Failure> getAll() = 0;
    // The customer stored under `id`; none when there is none.
    virtual std::expected<std::optional<Customer>, Failure> getById(const QString& id) = 0;
    // The customer whose mobile has the same phone match key; none when there is none.
    virtual std::expected<std::optional<Customer>, Failure> getByMobile(const QString& mobile) = 0;
    // Over the bills of that mobile that are not voided, plus the customer's opening due.
    virtual std::expected<CustomerLedgerSummary, Failure> getLedgerSummary(const QString& mobile) = 0;
    // The same for each of `customers`, by id, without reading their bills.
    virtual std::expected<QHash<QString, CustomerLedgerSummary>, Failure> getLedgerSummaries(
        const QList<Customer>& customers) = 0;
    // An edit (the id of the stored customer of that mobile) takes the given texts as they are;
    // a customer of another id is merged into the stored one of the same mobile key, which keeps
    // its id, created time and opening due and takes only the given texts that are not empty and
    // a credit limit above 0. Refused without a mobile key, and when a stored customer's new
    // mobile belongs to another customer.
    virtual std::expected<Customer, Failure> upsert(const Customer& customer) = 0;

    // Those of the customer id or of the mobile's key, or every one when both are empty; newest first.
    virtual std::expected<QList<CustomerPayment>, Failure> getPayments(const QString& customerId,
                                                                       const QString& mobile) = 0;
    // Every bill of the mobile's key, voided ones and credit notes included, newest first.
    virtual std::expected<QList<Bill>, Failure> getBillsForMobile(const QString& mobile) = 0;
    // The mobile's bills that still owe, oldest first: only those are read, never the rest.
    virtual std::expected<QList<Bill>, Failure> getOwingBills(const QString& mobile) = 0;
    // Makes what the customer owes in all `amount`: more than the open bills carry goes into the
    // opening due; less writes the newest bills' dues off. No money is recorded.
    virtual std::expected<Customer, Failure> setOutstandingDue(const QString& customerId, const QString& mobile,
                                                               double amount) = 0;
    // Settles the opening due first, then the open bills oldest first, and records the payment
    // of what was applied; money beyond the dues is not applied.
    virtual std::expected<CustomerPayment, Failure> collectAgainstDues(const QString& customerId,
                                                                       const QString& mobile, const QString& note,
                                                                       const QString& paymentMode, double amount) = 0;
    // Removes the payment and puts its amount back on the customer's opening due.
    virtual std::expected<void, Failure> deletePayment(const QString& paymentId) = 0;

    // Builds now what the first look-up by mobile would build, so the first credit sale of the
    // day does not wait for it; the program calls it between frames after the start.
    virtual void prepareLookUps() = 0;
};

}  // namespace morvane
