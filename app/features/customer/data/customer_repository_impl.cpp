#include "features/customer/data/customer_repository_impl.h"

#include <QDateTime>

#include <algorithm>

#include "core/error/store_guard.h"
#include "core/sync/sync_meta.h"
#include "core/utils/clock.h"
#include "core/utils/phone_number.h"

namespace morvane {

CustomerRepositoryImpl::CustomerRepositoryImpl(stowbox::Box<CustomerModel> customers, Services services)
    : m_customers(std::move(customers)), m_services(std::move(services)) {}

std::optional<Customer> CustomerRepositoryImpl::storedByKey(const QString& key) const {
    if (key.isEmpty()) return std::nullopt;
    for (const std::shared_ptr<CustomerModel>& model : m_customers.values()) {
        if (model && PhoneNumber::key(model->mobile) == key) return model->toEntity();
    }
    return std::nullopt;
}

std::expected<QList<Customer>, Failure> CustomerRepositoryImpl::getAll() {
    return guardStoreCall([&] {
        QList<Customer> customers;
        for (const std::shared_ptr<CustomerModel>& model : m_customers.values())
            if (model) customers.append(model->toEntity());
        std::stable_sort(customers.begin(), customers.end(), [](const Customer& a, const Customer& b) {
            return a.name.toLower() < b.name.toLower();
        });
        return customers;
    });
}

std::expected<std::optional<Customer>, Failure> CustomerRepositoryImpl::getByMobile(const QString& mobile) {
    return guardStoreCall([&] { return storedByKey(PhoneNumber::key(mobile)); });
}

std::expected<CustomerLedgerSummary, Failure> CustomerRepositoryImpl::getLedgerSummary(const QString& mobile) {
    return guardStoreCall([&] {
        const std::optional<Customer> customer = storedByKey(PhoneNumber::key(mobile));
        const double openingDue = customer ? customer->openingDue : 0;
        if (PhoneNumber::key(mobile).isEmpty()) return CustomerLedgerSummary::fromDues({}, openingDue);
        return CustomerLedgerSummary::fromDues(m_services.dues(mobile), openingDue);
    });
}

std::expected<Customer, Failure> CustomerRepositoryImpl::upsert(const Customer& customer) {
    const QString key = PhoneNumber::key(customer.mobile);
    if (key.isEmpty()) return std::unexpected(CacheFailure(QStringLiteral("Mobile number is required")));
    return guardStoreCall([&] {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs());
        const std::optional<Customer> stored = storedByKey(key);
        Customer saved;
        if (stored) {
            const auto textOr = [](const QString& fresh, const QString& old) {
                return fresh.trimmed().isEmpty() ? old : fresh;
            };
            saved = stored->copyWith(
                now, {.name = textOr(customer.name.trimmed(), stored->name),
                      .gstin = textOr(customer.gstin, stored->gstin),
                      .creditLimit = customer.creditLimit > 0 ? customer.creditLimit : stored->creditLimit,
                      .openingDue = customer.id == stored->id ? customer.openingDue : stored->openingDue,
                      .address = textOr(customer.address, stored->address),
                      .notes = textOr(customer.notes, stored->notes)});
        } else {
            saved = customer.copyWith(now, {.mobile = key});
        }
        m_customers.put(stowbox::Key(saved.id.toStdString()), std::make_shared<CustomerModel>(CustomerModel::fromEntity(saved)));
        if (m_services.recordActivity)
            m_services.recordActivity(stored ? QStringLiteral("updated") : QStringLiteral("created"),
                                      (stored ? QStringLiteral("Updated ") : QStringLiteral("Added ")) + saved.name,
                                      saved.id);
        m_services.syncMeta.touchCustomer(saved.id);
        if (m_services.scheduleSync) m_services.scheduleSync();
        return saved;
    });
}

}  // namespace morvane
