// The stored form of a bill line, held inside its bill's record.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "features/order/domain/bill_line_item.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

struct BillLineItemModel final : stowbox::StowboxObject {
    QString productId;
    QString name;
    QString barcode;
    // The zero defaults here match the fallbacks the adapter passes when it reads these numbers.
    double price = 0;
    double quantity = 0;
    QString note;
    // Unlike the other texts, this one tells a missing path from an empty one.
    std::optional<QString> imagePath;
    QString hsnCode;
    double gstRate = 0;
    double discountPercent = 0;
    double returnedQty = 0;
    double mrp = 0;
    QString batchNo;
    std::int64_t expiryMs = 0;
    QString serialNumber;
    QString unit;
    QString variantLabel;

    static BillLineItemModel fromEntity(const BillLineItem& line);
    BillLineItem toEntity() const;

    // Compares the base and each field, doubles exactly, so amounts that differ by a rounding
    // residue make two lines unequal.
    bool operator==(const BillLineItemModel&) const = default;
};

}  // namespace morvane
