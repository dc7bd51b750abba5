// Conversions between the stored bill line and its record.
#include "features/order/data/bill_line_item_model.h"

namespace morvane {

// Copies each field as it stands, without rounding or checks. A field new to the line has to be
// added here, in `toEntity` and in the adapter's `read` and `write`; left out of one of them, it
// falls back to its default without an error.
BillLineItemModel BillLineItemModel::fromEntity(const BillLineItem& line) {
    BillLineItemModel model;
    model.productId = line.productId;
    model.name = line.name;
    model.barcode = line.barcode;
    model.price = line.price;
    model.quantity = line.quantity;
    model.note = line.note;
    model.imagePath = line.imagePath;
    model.hsnCode = line.hsnCode;
    model.gstRate = line.gstRate;
    model.discountPercent = line.discountPercent;
    model.returnedQty = line.returnedQty;
    model.mrp = line.mrp;
    model.batchNo = line.batchNo;
    model.expiryMs = line.expiryMs;
    model.serialNumber = line.serialNumber;
    model.unit = line.unit;
    model.variantLabel = line.variantLabel;
    return model;
}

// Mirrors `fromEntity`, so a line that goes through both comes back with the same values.
// Designated initialisers must follow the order in which `BillLineItem` declares its members.
BillLineItem BillLineItemModel::toEntity() const {
    return BillLineItem{
        .productId = productId,
        .name = name,
        .barcode = barcode,
        .price = price,
        .quantity = quantity,
        .note = note,
        .imagePath = imagePath,
        .hsnCode = hsnCode,
        .gstRate = gstRate,
        .discountPercent = discountPercent,
        .returnedQty = returnedQty,
        .mrp = mrp,
        .batchNo = batchNo,
        .expiryMs = expiryMs,
        .serialNumber = serialNumber,
        .unit = unit,
        .variantLabel = variantLabel,
    };
}

}  // namespace morvane
