// Reads and writes supplier records field by field.
#pragma once

#include "features/purchase/data/supplier_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class SupplierModelAdapter final : public stowbox::TypeAdapter<SupplierModel> {
public:
    static constexpr int kTypeId = 8;

    int typeId() const override { return kTypeId; }
    // Fields 0, 1 and 5 are required; the texts between default to empty.
    std::shared_ptr<SupplierModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const SupplierModel& model) const override;
};

}  // namespace morvane
