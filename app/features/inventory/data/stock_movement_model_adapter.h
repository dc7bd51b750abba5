// Turns the stored stock movement into bytes and back (type id 4).
#pragma once

#include <memory>

#include "features/inventory/data/stock_movement_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class StockMovementModelAdapter final : public stowbox::TypeAdapter<StockMovementModel> {
public:
    static constexpr int kTypeId = 4;

    int typeId() const override { return kTypeId; }
    // Throws stowbox::StowboxError for a record without id, product, name, kind or time, or with
    // a field of the wrong kind.
    std::shared_ptr<StockMovementModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const StockMovementModel& model) const override;
};

}  // namespace morvane
