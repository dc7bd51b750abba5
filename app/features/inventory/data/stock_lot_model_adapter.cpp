// Field layout of the stored stock lot.
#include "features/inventory/data/stock_lot_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"

namespace morvane {

// Fields are found by their index, not by their position in the record. The indices here must
// match those in write, and a number already in use cannot take on another meaning without
// misreading stored lots.
std::shared_ptr<StockLotModel> StockLotModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "StockLotModel");
    auto model = std::make_shared<StockLotModel>();
    model->id = stored.requiredText(0);
    model->productId = stored.requiredText(1);
    model->batchNo = stored.text(2);
    // An index that is absent and one stored as null both give no expiry.
    model->expiryMs = stored.optionalInteger(3);
    // A whole number is accepted here as well as a fraction, so a stored 5 reads as 5.0.
    model->qty = stored.number(4, 0);
    model->unitCost = stored.number(5, 0);
    model->source = stored.text(6, QStringLiteral("OPEN"));
    model->createdAtMs = stored.integer(7, 0);
    model->mfgMs = stored.optionalInteger(8);
    model->sellingPrice = stored.number(9, 0);
    model->mrp = stored.number(10, 0);
    model->supplierName = stored.text(11);
    // A record without this field reads as false, so its prices are not taken for the batch's own.
    model->ownPrices = stored.boolean(12, false);
    return model;
}

// All thirteen fields are written every time, a missing date as a null, so a new record has no
// gaps in its indices.
void StockLotModelAdapter::write(stowbox::BinaryWriter& writer, const StockLotModel& model) const {
    writeStoredFields(writer, {
                                  {0, storedText(model.id)},
                                  {1, storedText(model.productId)},
                                  {2, storedText(model.batchNo)},
                                  {3, storedInteger(model.expiryMs)},
                                  {4, model.qty},
                                  {5, model.unitCost},
                                  {6, storedText(model.source)},
                                  {7, model.createdAtMs},
                                  {8, storedInteger(model.mfgMs)},
                                  {9, model.sellingPrice},
                                  {10, model.mrp},
                                  {11, storedText(model.supplierName)},
                                  {12, model.ownPrices},
                              });
}

}  // namespace morvane
