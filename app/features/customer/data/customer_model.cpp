// Conversion between customers and their stored form.
#include "features/customer/data/customer_model.h"

namespace morvane {

// Both dates must be valid, because Qt leaves the milliseconds of an invalid one undefined. A
// field added to Customer has to be copied here and in toEntity, or it is silently lost on the way
// to the box.
CustomerModel CustomerModel::fromEntity(const Customer& customer) {
    CustomerModel model;
    model.id = customer.id;
    model.name = customer.name;
    model.mobile = customer.mobile;
    model.gstin = customer.gstin;
    model.creditLimit = customer.creditLimit;
    model.notes = customer.notes;
    model.createdAtMs = customer.createdAt.toMSecsSinceEpoch();
    model.updatedAtMs = customer.updatedAt.toMSecsSinceEpoch();
    model.openingDue = customer.openingDue;
    model.address = customer.address;
    return model;
}

// The initialisers follow the declaration order of Customer, as C++20 demands, which is why notes
// comes after address here.
Customer CustomerModel::toEntity() const {
    return Customer{
        .id = id,
        .name = name,
        .mobile = mobile,
        .gstin = gstin,
        .creditLimit = creditLimit,
        .openingDue = openingDue,
        .address = address,
        .notes = notes,
        .createdAt = QDateTime::fromMSecsSinceEpoch(createdAtMs),
        .updatedAt = QDateTime::fromMSecsSinceEpoch(updatedAtMs),
    };
}

}  // namespace morvane
