// Turns the stored stock lot into bytes and back (type id 11).
#pragma once

#include <memory>

#include "features/inventory/data/stock_lot_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class StockLotModelAdapter final : public stowbox::TypeAdapter<StockLotModel> {
public:
    static constexpr int kTypeId = 11;

    int typeId() const override { return kTypeId; }
    // Throws stowbox::StowboxError for a record without id or product, or with a field of the
    // wrong kind.
    std::shared_ptr<StockLotModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const StockLotModel& model) const override;
};

}  // namespace morvane
