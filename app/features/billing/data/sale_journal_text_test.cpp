// The journal's text must stay what the document dump wrote: journals left by earlier versions
// are read by the same code, and earlier versions must read what this one leaves.
#include "features/billing/data/sale_journal_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

#include "features/billing/data/journal_stock_lines.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

Json linesDocument(const QList<SaleStockLine>& lines) {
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

const QList<SaleStockLine> kTea = {{.productId = "tea", .quantity = 2}};
const QList<SaleStockLine> kOdd = {
    {.productId = "चाय-1", .quantity = 0.1, .preferredLotId = "lot \"A\"", .batchNo = "B\t7", .expiryMs = 1'700'000'000'000,
     .mfgMs = -1, .sellingPrice = 12.5, .mrp = 1e20, .supplierName = "Rao & Sons", .note = "less\nsugar"},
    {.productId = "salt", .quantity = std::nan("")}};
const QList<SaleStockLine> kThree = {{.productId = "tea", .quantity = 2},
                                     {.productId = "salt", .quantity = 1, .note = "fine"},
                                     {.productId = "rice", .quantity = 5, .sellingPrice = 0}};

struct Steps {
    const char* name;
    bool edit;
    QList<SaleStockLine> expected;
    QList<QList<SaleStockLine>> sales;  // noted one call at a time
    QList<SaleStockLine> redos;
    bool saved;
};

TEST(SaleJournalText, WritesTheBytesOfTheDocumentDumpAfterEveryNote) {
    const Steps cases[] = {
        {"just begun", false, {}, {}, {}, false},
        {"saved with one note", false, kTea, {kTea}, {}, true},
        {"notes in two calls", false, kTea + kOdd, {kTea, kOdd}, {}, false},
        {"an edit putting the old lines back", true, kOdd, {kOdd}, kTea + kOdd, true},
        // A note repeats the expected lines' text only for the same lines, in order, written alike.
        {"the expected lines noted twice", false, kTea, {kTea, kTea}, {}, true},
        {"a noted line that differs from the expected one",
         false,
         kTea,
         {{{.productId = "tea", .quantity = 3}}},
         {},
         true},
        {"notes leaving a line out, out of order",
         false,
         kThree,
         {{kThree[2]}, {kThree[0]}, {kThree[2], kThree[2]}},
         {kThree[1]},
         true},
        {"every expected line in another order",
         false,
         kThree,
         {{kThree[1], kThree[0], kThree[2]}},
         {},
         true},
        {"a price of minus zero",
         false,
         {{.productId = "rice", .quantity = 5, .sellingPrice = 0}},
         {{{.productId = "rice", .quantity = 5, .sellingPrice = -0.0}}},
         {},
         false},
    };
    for (const Steps& c : cases) {
        SCOPED_TRACE(c.name);
        Json document = {{"billId", "b-1"},
                         {"billNo", "INV/26-27/0001"},
                         {"edit", c.edit},
                         {"saved", false},
                         {"startedAtMs", 1'765'000'000'123},
                         {"expected", linesDocument(c.expected)},
                         {"undoSales", Json::array()},
                         {"redoPrevious", Json::array()}};
        SaleJournalText text(QStringLiteral("b-1"), QStringLiteral("INV/26-27/0001"), c.edit, 1'765'000'000'123,
                             c.expected);
        EXPECT_EQ(text.text(), document.dump());
        for (const QList<SaleStockLine>& lines : c.sales) {
            text.noteSales(lines);
            for (Json& line : linesDocument(lines)) document["undoSales"].push_back(line);
            EXPECT_EQ(text.text(), document.dump());
        }
        text.noteRedos(c.redos);
        for (Json& line : linesDocument(c.redos)) document["redoPrevious"].push_back(line);
        if (c.saved) {
            text.markSaved();
            document["saved"] = true;
        }
        EXPECT_EQ(text.text(), document.dump());
    }
    // The document form of the lines, for journals edited as documents, is stored as the same text
    // (a NaN quantity is null in both).
    EXPECT_EQ(journalLinesJson(kTea + kOdd).dump(), linesDocument(kTea + kOdd).dump());
}

}  // namespace
}  // namespace morvane
