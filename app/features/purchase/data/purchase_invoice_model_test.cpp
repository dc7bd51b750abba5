// The line list of a stored invoice: written compact in a fixed form, read all or nothing.
#include "features/purchase/data/purchase_invoice_model.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(PurchaseInvoiceModel, WritesTheLinesAsOneCompactJsonList) {
    PurchaseInvoice invoice{.date = QDateTime::fromMSecsSinceEpoch(0),
                            .createdAt = QDateTime::fromMSecsSinceEpoch(0)};
    // An invoice without lines is stored as the text [] and not as an empty string.
    EXPECT_EQ(PurchaseInvoiceModel::fromEntity(invoice).linesJson, "[]");

    invoice.lines = {{.productId = "p1", .qty = 2}, {.name = "Dal", .unitCost = 9.5}};
    // Each key is written even when unset: text as "", a date as null, a number as 0.0. A whole
    // quantity keeps its decimal, so 2 comes out as 2.0.
    EXPECT_EQ(PurchaseInvoiceModel::fromEntity(invoice).linesJson,
              R"([{"productId":"p1","name":"","qty":2.0,"unitCost":0.0,"batchNo":"","expiry":null,)"
              R"("manufactured":null,"sellingPrice":0.0,"mrp":0.0},)"
              R"({"productId":"","name":"Dal","qty":0.0,"unitCost":9.5,"batchNo":"","expiry":null,)"
              R"("manufactured":null,"sellingPrice":0.0,"mrp":0.0}])");
}

TEST(PurchaseInvoiceModel, LinesThatDoNotDecodeLeaveTheInvoiceWithoutLinesButReadable) {
    struct Case {
        const char* name;
        const char* linesJson;
        std::vector<PurchaseLine> lines;
    };
    // What is lost depends on where the fault sits. The bare 7 is dropped alone and p1 stays, but
    // a qty given as the text "2" empties the whole list, the good p1 line before it included.
    const Case kCases[] = {
        {"elements that are not objects are skipped",
         R"([7,{"productId":"p1","qty":2}])",
         {{.productId = "p1", .qty = 2}}},
        {"one line of the wrong kind drops them all", R"([{"productId":"p1","qty":2},{"qty":"2"}])", {}},
        {"an object is no list", R"({"productId":"p1"})", {}},
        {"text that is not JSON", "[{", {}},
        {"an empty text", "", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PurchaseInvoiceModel model;
        model.id = "i-1";
        model.subtotal = 10;
        model.dueAmount = 10;
        model.linesJson = c.linesJson;
        // Reading must not fail on bad lines: the id and the due amount still have to come
        // through, as the dues are counted from the invoice's own fields and not from its lines.
        const PurchaseInvoice invoice = model.toEntity();
        EXPECT_EQ(invoice.lines, c.lines);
        EXPECT_EQ(invoice.id, "i-1");
        EXPECT_DOUBLE_EQ(invoice.dueAmount, 10);
    }
}

}  // namespace
}  // namespace morvane
