// Turns the stored bill line into bytes and back (type id 2).
#pragma once

#include <memory>

#include "features/order/data/bill_line_item_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class BillLineItemModelAdapter final : public stowbox::TypeAdapter<BillLineItemModel> {
public:
    static constexpr int kTypeId = 2;

    int typeId() const override { return kTypeId; }
    // Throws stowbox::StowboxError for a line without product id, name or barcode, or with a
    // field of the wrong kind.
    std::shared_ptr<BillLineItemModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const BillLineItemModel& model) const override;
};

}  // namespace morvane
