// The stored form of a customer in the box "customers".
#pragma once

#include <QString>

#include <cstdint>

#include "features/customer/domain/customer.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

class CustomerModel final : public stowbox::StowboxObject {
public:
    QString id;
    QString name;
    QString mobile;
    QString gstin;
    double creditLimit = 0;
    QString notes;
    std::int64_t createdAtMs = 0;  // ms since the epoch, rounded down
    std::int64_t updatedAtMs = 0;
    double openingDue = 0;
    QString address;

    static CustomerModel fromEntity(const Customer& customer);
    Customer toEntity() const;

    friend bool operator==(const CustomerModel&, const CustomerModel&) = default;
};

}  // namespace morvane
