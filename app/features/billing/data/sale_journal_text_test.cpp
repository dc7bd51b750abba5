// The journal's text must stay what the document dump wrote: journals left by earlier versions
// are read by the same code, and earlier versions must read what this one leaves.
#include "features/billing/data/sale_journal_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "features/billing/data/journal_stock_lines.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Each line as the journal keeps it: the product and the quantity, then only the fields that hold
// more than their reading's default ("" or 0; minus zero is kept).
Json linesDocument(const QList<SaleStockLine>& lines) {
    Json array = Json::array();
    for (const SaleStockLine& line : lines) {
        Json object = {{"productId", line.productId.toStdString()}, {"quantity", line.quantity}};
        const auto text = [&](const char* name, const QString& value) {
            if (!value.isEmpty()) object[name] = value.toStdString();
        };
        const auto real = [&](const char* name, double value) {
            if (value != 0 || std::signbit(value)) object[name] = value;
        };
        text("preferredLotId", line.preferredLotId);
        text("batchNo", line.batchNo);
        if (line.expiryMs != 0) object["expiryMs"] = line.expiryMs;
        if (line.mfgMs != 0) object["mfgMs"] = line.mfgMs;
        real("sellingPrice", line.sellingPrice);
        real("mrp", line.mrp);
        text("supplierName", line.supplierName);
        text("note", line.note);
        array.push_back(std::move(object));
    }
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

namespace morvane {
namespace {

bool sameLines(const QList<SaleStockLine>& a, const QList<SaleStockLine>& b) {
    return std::ranges::equal(a, b, [](const SaleStockLine& x, const SaleStockLine& y) {
        return x == y && std::signbit(x.sellingPrice) == std::signbit(y.sellingPrice) &&
               std::signbit(x.mrp) == std::signbit(y.mrp);
    });
}

TEST(JournalStockLines, APlainLineIsWrittenAsItsProductAndQuantityAndEveryLineReadsBackAsItWas) {
    EXPECT_EQ(journalLinesJson(kTea).dump(), R"([{"productId":"tea","quantity":2.0}])");
    const QList<SaleStockLine> cases[] = {
        kTea,
        {kOdd[0]},
        kThree,
        {{.productId = "rice", .quantity = 5, .sellingPrice = -0.0, .mrp = -0.0}},
        {{.productId = "dal", .quantity = 1, .expiryMs = -1, .mfgMs = 1, .mrp = 0.5}},
    };
    for (const QList<SaleStockLine>& lines : cases) {
        SCOPED_TRACE(journalLinesJson(lines).dump());
        EXPECT_TRUE(sameLines(journalLines(journalLinesJson(lines)), lines));
    }
}

// Earlier versions wrote every field of every line: a journal they left behind after a crash
// reads as the same lines.
TEST(JournalStockLines, LinesWithEveryFieldWrittenReadAsTheSameLines) {
    const Json written = Json::parse(
        R"([{"productId":"tea","quantity":2.0,"preferredLotId":"","batchNo":"","expiryMs":0,"mfgMs":0,)"
        R"("sellingPrice":0.0,"mrp":0.0,"supplierName":"","note":""},)"
        R"({"productId":"salt","quantity":1.0,"preferredLotId":"lot-1","batchNo":"B7","expiryMs":1700000000000,)"
        R"("mfgMs":1600000000000,"sellingPrice":12.5,"mrp":14.0,"supplierName":"Rao","note":"fine"}])");
    const QList<SaleStockLine> expected = {
        {.productId = "tea", .quantity = 2},
        {.productId = "salt", .quantity = 1, .preferredLotId = "lot-1", .batchNo = "B7", .expiryMs = 1'700'000'000'000,
         .mfgMs = 1'600'000'000'000, .sellingPrice = 12.5, .mrp = 14, .supplierName = "Rao", .note = "fine"}};
    EXPECT_TRUE(sameLines(journalLines(written), expected));
}

}  // namespace
}  // namespace morvane
