// Field layout of the stored stock movement.
#include "features/inventory/data/stock_movement_model_adapter.h"

#include <array>
#include <span>

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"

namespace morvane {

// Bill and refund are read leniently because write leaves them out when they are not needed; their
// absence gives an empty bill and a refund of 0.
std::shared_ptr<StockMovementModel> StockMovementModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "StockMovementModel");
    auto model = std::make_shared<StockMovementModel>();
    model->id = stored.requiredText(0);
    model->productId = stored.requiredText(1);
    model->productName = stored.requiredText(2);
    model->type = stored.requiredText(3);
    model->quantity = stored.number(4, 0);
    model->previousStock = stored.number(5, 0);
    model->newStock = stored.number(6, 0);
    model->unitCost = stored.real(7, 0);
    model->supplier = stored.text(8);
    model->referenceNo = stored.text(9);
    model->note = stored.text(10);
    // The time has no default: a movement without one is refused rather than dated 1970.
    model->createdAt = stored.requiredInteger(11);
    model->billId = stored.text(12);
    model->supplierRefund = stored.number(13, 0);
    return model;
}

void StockMovementModelAdapter::write(stowbox::BinaryWriter& writer, const StockMovementModel& model) const {
    // The entries must stay in index order, because only a leading part of the array may be
    // written. A new field belongs at the end, and the count of fields kept must then take it into
    // account.
    const std::array<StoredField, 14> fields{{
        {0, storedText(model.id)},
        {1, storedText(model.productId)},
        {2, storedText(model.productName)},
        {3, storedText(model.type)},
        {4, model.quantity},
        {5, model.previousStock},
        {6, model.newStock},
        {7, model.unitCost},
        {8, storedText(model.supplier)},
        {9, storedText(model.referenceNo)},
        {10, storedText(model.note)},
        {11, model.createdAt},
        {12, storedText(model.billId)},
        {13, model.supplierRefund},
    }};
    // A movement of no bill and no refund is stored as movements were before they named either.
    const std::size_t kept = model.supplierRefund != 0 ? 14 : model.billId.isEmpty() ? 12 : 13;
    // With neither bill nor refund, 12 fields are written, indices 0 to 11. A bill alone makes it
    // 13. A refund makes it 14 even without a bill, and the empty bill is then written too, so the
    // indices have no gap.
    writeStoredFields(writer, std::span(fields).first(kept));
}

}  // namespace morvane
