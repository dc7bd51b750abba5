// Reads and writes purchase invoice records field by field.
#pragma once

#include "features/purchase/data/purchase_invoice_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class PurchaseInvoiceModelAdapter final : public stowbox::TypeAdapter<PurchaseInvoiceModel> {
public:
    static constexpr int kTypeId = 9;

    int typeId() const override { return kTypeId; }
    // Fields 0 to 4, 6 and 11 are required; the amounts 6, 7 and 8 must be reals.
    std::shared_ptr<PurchaseInvoiceModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const PurchaseInvoiceModel& model) const override;
};

}  // namespace morvane
