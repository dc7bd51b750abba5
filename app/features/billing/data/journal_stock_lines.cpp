#include "features/billing/data/journal_stock_lines.h"

#include <nlohmann/json.hpp>

#include "core/utils/journal_fields.h"

namespace morvane {

using Json = nlohmann::ordered_json;

Json journalLinesJson(const QList<SaleStockLine>& lines) {
    Json array = Json::array();
    for (const SaleStockLine& line : lines)
        array.push_back({{"productId", line.productId.toStdString()},
                         {"quantity", line.quantity},
                         {"preferredLotId", line.preferredLotId.toStdString()},
                         {"batchNo", line.batchNo.toStdString()},
                         {"expiryMs", line.expiryMs},
                         {"mfgMs", line.mfgMs},
                         {"sellingPrice", line.sellingPrice},
                         {"mrp", line.mrp},
                         {"supplierName", line.supplierName.toStdString()},
                         {"note", line.note.toStdString()}});
    return array;
}

QList<SaleStockLine> journalLines(const Json& array) {
    QList<SaleStockLine> lines;
    if (!array.is_array()) return lines;
    for (const Json& entry : array) {
        if (!entry.is_object()) continue;
        SaleStockLine line{.productId = journalText(entry, "productId"),
                           .quantity = journalNumber(entry, "quantity"),
                           .preferredLotId = journalText(entry, "preferredLotId"),
                           .batchNo = journalText(entry, "batchNo"),
                           .expiryMs = journalInteger(entry, "expiryMs"),
                           .mfgMs = journalInteger(entry, "mfgMs"),
                           .sellingPrice = journalNumber(entry, "sellingPrice"),
                           .mrp = journalNumber(entry, "mrp"),
                           .supplierName = journalText(entry, "supplierName"),
                           .note = journalText(entry, "note")};
        if (line.productId.isEmpty() || !(line.quantity > 0)) continue;
        lines.append(std::move(line));
    }
    return lines;
}

}  // namespace morvane
