// Turns the stored bill into bytes and back (type id 3).
#pragma once

#include <memory>

#include "features/order/data/bill_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class BillModelAdapter final : public stowbox::TypeAdapter<BillModel> {
public:
    static constexpr int kTypeId = 3;

    int typeId() const override { return kTypeId; }
    // Throws stowbox::StowboxError for a record without id, number, time, lines, subtotal or
    // total, or with a field of the wrong kind.
    std::shared_ptr<BillModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const BillModel& model) const override;
};

}  // namespace morvane
