// Customers in memory for the screens' tests: what they are given is kept and found by phone key,
// every write asked is recorded, and each operation fails with its set message while one is set.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "features/customer/domain/customer_repository.h"

namespace morvane::test {

class FakeCustomerRepository final : public CustomerRepository {
public:
    std::expected<QList<Customer>, Failure> getAll() override;
    std::expected<std::optional<Customer>, Failure> getById(const QString& id) override;
    void prepareLookUps() override {}  // it keeps no look-ups
    std::expected<std::optional<Customer>, Failure> getByMobile(const QString& mobile) override;
    std::expected<CustomerLedgerSummary, Failure> getLedgerSummary(const QString& mobile) override;
    std::expected<QHash<QString, CustomerLedgerSummary>, Failure> getLedgerSummaries(
        const QList<Customer>& list) override;
    std::expected<Customer, Failure> upsert(const Customer& customer) override;
    std::expected<QList<CustomerPayment>, Failure> getPayments(const QString& customerId,
                                                               const QString& mobile) override;
    std::expected<QList<Bill>, Failure> getBillsForMobile(const QString& mobile) override;
    std::expected<QList<Bill>, Failure> getOwingBills(const QString& mobile) override;
    std::expected<Customer, Failure> setOutstandingDue(const QString& customerId, const QString& mobile,
                                                       double amount) override;
    std::expected<CustomerPayment, Failure> collectAgainstDues(const QString& customerId, const QString& mobile,
                                                               const QString& note, const QString& paymentMode,
                                                               double amount) override;
    std::expected<void, Failure> deletePayment(const QString& paymentId) override;

    QList<Customer> customers;
    QHash<QString, double> dues;                         // what each phone key owes; 0 when absent
    QHash<QString, CustomerLedgerSummary> summaries;     // by phone key, in place of `dues` when set
    QList<Bill> bills;                                   // of every customer
    QList<CustomerPayment> payments;

    struct DueSet {
        QString customerId;
        QString mobile;
        double amount;
    };
    struct Collection {
        QString customerId, mobile, note, mode;
        double amount;
    };
    QList<Customer> upserts;  // every write asked, refused ones too
    QList<DueSet> dueSets;
    QList<Collection> collections;
    QStringList deletedPayments;
    int loads = 0;  // calls of getAll and getById

    std::optional<QString> loadFailure;     // getAll and getById
    std::optional<QString> summaryFailure;  // the ledger reads
    std::optional<QString> upsertFailure;
    std::optional<QString> dueFailure;      // setOutstandingDue
    std::optional<QString> collectFailure;
    std::optional<QString> deleteFailure;
};

}  // namespace morvane::test
