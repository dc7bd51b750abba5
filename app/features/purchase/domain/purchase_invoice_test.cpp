// The amounts derived from a purchase invoice and its lines, and how invoices and suppliers compare.
#include "features/purchase/domain/purchase_invoice.h"

#include <gtest/gtest.h>

#include <concepts>

#include "features/purchase/domain/supplier.h"

namespace morvane {
namespace {

TEST(PurchaseInvoice, SubtotalIsTheUnroundedSumOfQuantityTimesCost) {
    struct Case {
        const char* name;
        std::vector<PurchaseLine> lines;
        double subtotal;
    };
    const Case kCases[] = {
        {"no lines", {}, 0},
        {"one line", {{.qty = 40, .unitCost = 31.25}}, 1250},
        {"fractional quantity keeps its paise",
         {{.qty = 1.5, .unitCost = 10.01}, {.qty = 3, .unitCost = 2}},
         21.015},
        {"a zero-cost line adds nothing", {{.qty = 5, .unitCost = 0}, {.qty = 2, .unitCost = 7}}, 14},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(PurchaseInvoice::subtotalOf(c.lines), c.subtotal);
    }
}

TEST(PurchaseInvoice, IsDueOnlyAboveAPaisaOfRounding) {
    const std::pair<double, bool> kCases[] = {
        {0, false}, {0.009, false}, {0.0091, true}, {600, true}, {-5, false}};
    for (const auto& [due, isDue] : kCases) {
        SCOPED_TRACE(due);
        EXPECT_EQ(PurchaseInvoice{.dueAmount = due}.isDue(), isDue);
    }
}

TEST(PurchaseInvoice, InvoicesCompareByValueIncludingEachLine) {
    const PurchaseInvoice a{.id = "i1", .lines = {{.productId = "p1", .qty = 2}}, .subtotal = 10};
    PurchaseInvoice b = a;
    EXPECT_EQ(a, b);
    b.lines[0].batchNo = "B1";
    EXPECT_NE(a, b);
}

// Suppliers are the same only as the same object; value equality would merge two entries.
static_assert(!std::equality_comparable<Supplier>);

}  // namespace
}  // namespace morvane
