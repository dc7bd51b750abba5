/*
 * Turns stock lines into JSON objects and back. Both written forms come from writeJournalLines, so
 * they cannot differ in their fields. The writer leaves out defaults and the reader fills them in
 * again, so key names and defaults must agree on both sides. Reading is stricter about content: a
 * line without a product or a positive quantity can be written but is not read back.
 */
#include "features/billing/data/journal_stock_lines.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/utils/journal_fields.h"
#include "core/utils/json_text_writer.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// A field that holds its reading's default is left out: every reader takes a missing text as ""
// and a missing number as 0, and a sale's lines mostly carry nothing but a product and a count.
void writeUnlessEmpty(JsonTextWriter& out, std::string_view name, const QString& value) {
    if (!value.isEmpty()) out.key(name).text(value);
}

// The field's type picks the overload: times go out as integers and prices as reals, matching
// journalInteger and journalNumber in the reader.
void writeUnlessZero(JsonTextWriter& out, std::string_view name, std::int64_t value) {
    if (value != 0) out.key(name).integer(value);
}

// Minus zero is written: it reads back as the number it was.
void writeUnlessZero(JsonTextWriter& out, std::string_view name, double value) {
    // Minus zero compares equal to 0, so the sign bit is needed to tell it apart.
    if (value != 0 || std::signbit(value)) out.key(name).real(value);
}

}  // namespace

void writeJournalLines(JsonTextWriter& out, const QList<SaleStockLine>& lines) {
    for (const SaleStockLine& line : lines) {
        out.beginObject().key("productId").text(line.productId).key("quantity").real(line.quantity);
        writeUnlessEmpty(out, "preferredLotId", line.preferredLotId);
        writeUnlessEmpty(out, "batchNo", line.batchNo);
        writeUnlessZero(out, "expiryMs", line.expiryMs);
        writeUnlessZero(out, "mfgMs", line.mfgMs);
        writeUnlessZero(out, "sellingPrice", line.sellingPrice);
        writeUnlessZero(out, "mrp", line.mrp);
        writeUnlessEmpty(out, "supplierName", line.supplierName);
        writeUnlessEmpty(out, "note", line.note);
        out.endObject();
    }
}

Json journalLinesJson(const QList<SaleStockLine>& lines) {
    JsonTextWriter out;
    out.beginArray();
    writeJournalLines(out, lines);
    // The array must be closed before the text is taken, or the parse would throw on an incomplete
    // document.
    return Json::parse(out.endArray().take());
}

QList<SaleStockLine> journalLines(const Json& array) {
    QList<SaleStockLine> lines;
    if (!array.is_array()) return lines;
    for (const Json& entry : array) {
        if (!entry.is_object()) continue;
        // A field of the wrong type throws out of the whole call, so the lines already read are
        // lost too, not just this one.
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
        // The negated comparison also drops a NaN quantity.
        if (line.productId.isEmpty() || !(line.quantity > 0)) continue;
        lines.append(std::move(line));
    }
    return lines;
}

}  // namespace morvane
