#include "features/billing/data/journal_stock_lines.h"

#include <nlohmann/json.hpp>

#include "core/utils/journal_fields.h"
#include "core/utils/json_text_writer.h"

namespace morvane {

using Json = nlohmann::ordered_json;

void writeJournalLines(JsonTextWriter& out, const QList<SaleStockLine>& lines) {
    for (const SaleStockLine& line : lines)
        out.beginObject()
            .key("productId").text(line.productId)
            .key("quantity").real(line.quantity)
            .key("preferredLotId").text(line.preferredLotId)
            .key("batchNo").text(line.batchNo)
            .key("expiryMs").integer(line.expiryMs)
            .key("mfgMs").integer(line.mfgMs)
            .key("sellingPrice").real(line.sellingPrice)
            .key("mrp").real(line.mrp)
            .key("supplierName").text(line.supplierName)
            .key("note").text(line.note)
            .endObject();
}

Json journalLinesJson(const QList<SaleStockLine>& lines) {
    JsonTextWriter out;
    out.beginArray();
    writeJournalLines(out, lines);
    return Json::parse(out.endArray().take());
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
