// Conversion between suppliers and their stored form.
#include "features/purchase/data/supplier_model.h"

namespace morvane {

// Copies member by member, so a field added to Supplier stays out of the stored record until it is
// copied both here and in toEntity().
SupplierModel SupplierModel::fromEntity(const Supplier& supplier) {
    SupplierModel model;
    model.id = supplier.id;
    model.name = supplier.name;
    model.mobile = supplier.mobile;
    model.address = supplier.address;
    model.notes = supplier.notes;
    // Only the instant is stored: a time zone on createdAt is dropped, and toEntity() gives the
    // same instant back in local time.
    model.createdAtMs = supplier.createdAt.toMSecsSinceEpoch();
    model.gstin = supplier.gstin;
    return model;
}

Supplier SupplierModel::toEntity() const {
    return Supplier{
        .id = id,
        .name = name,
        .mobile = mobile,
        .address = address,
        .notes = notes,
        .createdAt = QDateTime::fromMSecsSinceEpoch(createdAtMs),
        .gstin = gstin,
    };
}

}  // namespace morvane
