// The customers' kept dues found by a bill's or a payment's mobile, for the reports that say what a
// customer owes: they read it from here, over every bill the customer ever had, never from the
// period's bills alone.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "core/utils/phone_number.h"
#include "features/order/domain/reports/report_data_bundle.h"

namespace morvane::reports {

class CustomerDueLookup final {
public:
    // `customers` outlives this.
    explicit CustomerDueLookup(const QList<CustomerDueSnapshot>& customers) {
        for (const CustomerDueSnapshot& customer : customers) {
            const QString key = PhoneNumber::key(customer.mobile);
            if (!key.isEmpty() && !m_byKey.contains(key)) m_byKey.insert(key, &customer);
        }
    }

    // The customer whose mobile matches `mobile`; none for a walk-in or an unknown number.
    const CustomerDueSnapshot* of(const QString& mobile) const { return m_byKey.value(PhoneNumber::key(mobile)); }

private:
    QHash<QString, const CustomerDueSnapshot*> m_byKey;
};

}  // namespace morvane::reports
