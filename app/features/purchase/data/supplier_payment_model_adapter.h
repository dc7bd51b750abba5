// Reads and writes supplier payment records field by field.
#pragma once

#include "features/purchase/data/supplier_payment_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class SupplierPaymentModelAdapter final : public stowbox::TypeAdapter<SupplierPaymentModel> {
public:
    static constexpr int kTypeId = 10;

    int typeId() const override { return kTypeId; }
    // Fields 0, 1 and 6 are required; the amount may be stored as an integer and is written as
    // a real.
    std::shared_ptr<SupplierPaymentModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const SupplierPaymentModel& model) const override;
};

}  // namespace morvane
