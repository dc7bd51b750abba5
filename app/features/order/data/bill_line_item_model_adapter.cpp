// Field layout of the stored bill line.
#include "features/order/data/bill_line_item_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"

namespace morvane {

// The index given to each call is the field's lasting identity in stored records. It must match
// the one in `write`, and giving an old index to another field would misread the records already
// kept.
std::shared_ptr<BillLineItemModel> BillLineItemModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "BillLineItemModel");
    auto model = std::make_shared<BillLineItemModel>();
    // The three required texts identify the item, so a line lacking one fails the read instead of
    // coming back half empty.
    model->productId = stored.requiredText(0);
    model->name = stored.requiredText(1);
    model->barcode = stored.requiredText(2);
    // From here on a missing field is accepted: numbers pass 0 as their fallback, so a record that
    // ends at index 9, say, gives a line with a `returnedQty` of 0.
    model->price = stored.number(3, 0);
    model->quantity = stored.number(4, 0);
    model->note = stored.text(5);
    model->imagePath = stored.optionalText(6);
    model->hsnCode = stored.text(7);
    model->gstRate = stored.number(8, 0);
    model->discountPercent = stored.number(9, 0);
    model->returnedQty = stored.number(10, 0);
    model->mrp = stored.number(11, 0);
    model->batchNo = stored.text(12);
    // Read as an integer because `write` hands it over as a 64-bit integer, not a double like the
    // amounts.
    model->expiryMs = stored.integer(13, 0);
    model->serialNumber = stored.text(14);
    model->unit = stored.text(15);
    model->variantLabel = stored.text(16);
    return model;
}

// Hands over all 17 fields, 0 to 16, even those at their defaults. A new field takes the next free
// index, 17, and needs a fallback in `read`, since older records lack it.
void BillLineItemModelAdapter::write(stowbox::BinaryWriter& writer, const BillLineItemModel& model) const {
    writeStoredFields(writer, {
                                  {0, storedText(model.productId)},
                                  {1, storedText(model.name)},
                                  {2, storedText(model.barcode)},
                                  {3, model.price},
                                  {4, model.quantity},
                                  {5, storedText(model.note)},
                                  {6, storedText(model.imagePath)},
                                  {7, storedText(model.hsnCode)},
                                  {8, model.gstRate},
                                  {9, model.discountPercent},
                                  {10, model.returnedQty},
                                  {11, model.mrp},
                                  {12, storedText(model.batchNo)},
                                  {13, model.expiryMs},
                                  {14, storedText(model.serialNumber)},
                                  {15, storedText(model.unit)},
                                  {16, storedText(model.variantLabel)},
                              });
}

}  // namespace morvane
