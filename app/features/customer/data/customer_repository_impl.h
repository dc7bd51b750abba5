// The customers and their payments over their boxes, and the dues of their bills through the bill
// store's writer: look-ups by phone key through indexes kept beside the boxes, what each customer
// owes from the dues the bill store keeps, and every change to dues landed whole under an undo
// journal. Every change is stamped for sync and noted in the activity log where it says so.
#pragma once

#include <functional>

#include "core/data/records_by_text.h"
#include "features/customer/data/customer_dues_journal.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/customer/domain/customer_repository.h"
#include "features/order/data/bill_box.h"
#include "features/order/data/bill_writer.h"
#include "stowbox/box/box.h"

namespace morvane {

class ActivityLog;
class Clock;
class SyncMeta;

class CustomerRepositoryImpl final : public CustomerRepository {
public:
    // Copies name the same boxes.
    struct Boxes {
        stowbox::Box<CustomerModel> customers;
        stowbox::Box<CustomerPaymentModel> payments;
        BillBox bills;
        stowbox::Box<stowbox::Value> settings;   // the journal and the stamps
        stowbox::Box<stowbox::Value> syncQueue;  // where the stamps are queued
    };
    // Everything outlives the repository; nobody waits for the log.
    struct Services {
        SyncMeta& syncMeta;
        const Clock& clock;
        ActivityLog& activityLog;
        std::function<void()> scheduleSync;
        // Tells the shop, with a title and a text, of a change a stop cut short and a start undid.
        std::function<void(const QString& title, const QString& text)> tellUndone{};
    };

    CustomerRepositoryImpl(Boxes boxes, Services services);

    std::expected<QList<Customer>, Failure> getAll() override;
    std::expected<std::optional<Customer>, Failure> getById(const QString& id) override;
    void prepareLookUps() override;
    std::expected<std::optional<Customer>, Failure> getByMobile(const QString& mobile) override;
    std::expected<CustomerLedgerSummary, Failure> getLedgerSummary(const QString& mobile) override;
    std::expected<QHash<QString, CustomerLedgerSummary>, Failure> getLedgerSummaries(
        const QList<Customer>& customers) override;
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

    // At start: undoes a change to dues that a stop cut short. Box errors reach the caller.
    std::expected<void, Failure> finishInterruptedWork();

private:
    // One change of dues, written whole or not at all.
    struct DuesChange {
        CustomerDuesJournal::Before before{};
        std::vector<std::shared_ptr<BillModel>> bills{};
        std::shared_ptr<CustomerModel> customer{};  // none: unchanged
        std::shared_ptr<CustomerPaymentModel> addedPayment{};
        QString removedPaymentId{};
    };
    void land(const DuesChange& change);

    // The stored customers whose mobile has `key`, in key order.
    std::vector<Customer> storedByKey(const QString& key);
    // The one stored under `id` when there is one, else the first of `key`.
    std::optional<Customer> customerByIdOrMobile(const QString& id, const QString& key);
    // The stored bills of `key` that are not voided and still owe, oldest first.
    std::vector<std::shared_ptr<BillModel>> openBills(const QString& key);

    Boxes m_boxes;
    Services m_services;
    BillWriter m_writer;
    CustomerDuesJournal m_journal;
    RecordsByText<CustomerModel> m_customersByKey;
    RecordsByText<CustomerPaymentModel> m_paymentsByParty;  // under "c:" + customer id, "k:" + phone key
};

}  // namespace morvane
