// The customers box as the checkout needs it: look-ups by mobile, the ledger's due from the dues
// the bill store keeps, and the profile a sale leaves behind, stamped for sync and noted in the
// activity log.
#pragma once

#include <functional>

#include "features/customer/data/customer_model.h"
#include "features/customer/domain/customer_repository.h"
#include "features/order/domain/customer_bill_dues.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class SyncMeta;

class CustomerRepositoryImpl final : public CustomerRepository {
public:
    // Everything outlives the repository.
    struct Services {
        SyncMeta& syncMeta;
        const Clock& clock;
        // What the bill store keeps of the bills of a mobile; the ledger is worked out from it.
        std::function<CustomerBillDues(const QString& mobile)> dues;
        std::function<void(const QString& action, const QString& summary, const QString& customerId)> recordActivity;
        std::function<void()> scheduleSync;
    };

    CustomerRepositoryImpl(stowbox::Box<CustomerModel> customers, Services services);

    std::expected<QList<Customer>, Failure> getAll() override;
    std::expected<std::optional<Customer>, Failure> getByMobile(const QString& mobile) override;
    std::expected<CustomerLedgerSummary, Failure> getLedgerSummary(const QString& mobile) override;
    std::expected<Customer, Failure> upsert(const Customer& customer) override;

private:
    std::optional<Customer> storedByKey(const QString& key) const;

    stowbox::Box<CustomerModel> m_customers;
    Services m_services;
};

}  // namespace morvane
