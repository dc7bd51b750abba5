// The stored form of a supplier in the box "suppliers".
#pragma once

#include <QString>

#include <cstdint>

#include "features/purchase/domain/supplier.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

class SupplierModel final : public stowbox::StowboxObject {
public:
    QString id;
    QString name;
    QString mobile;
    QString address;
    QString notes;
    std::int64_t createdAtMs = 0;  // ms since the epoch, rounded down
    QString gstin;                 // "" on records stored before suppliers had one

    static SupplierModel fromEntity(const Supplier& supplier);
    Supplier toEntity() const;

    friend bool operator==(const SupplierModel&, const SupplierModel&) = default;
};

}  // namespace morvane
