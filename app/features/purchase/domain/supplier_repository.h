// The shop's suppliers as screens see them: results or failures, never exceptions.
#pragma once

#include <QString>

#include <expected>
#include <vector>

#include "core/error/failure.h"
#include "features/purchase/domain/supplier.h"

namespace morvane {

class SupplierRepository {
public:
    virtual ~SupplierRepository() = default;

    // By name, ignoring case.
    virtual std::expected<std::vector<Supplier>, Failure> getAll() = 0;
    // Both store the supplier whole under its id and give it back.
    virtual std::expected<Supplier, Failure> add(const Supplier& supplier) = 0;
    virtual std::expected<Supplier, Failure> update(const Supplier& supplier) = 0;
    // The supplier's invoices and payments stay. Succeeds when nothing is stored under the id too.
    virtual std::expected<void, Failure> remove(const QString& id) = 0;
};

}  // namespace morvane
