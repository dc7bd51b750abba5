// The repair's arithmetic: tolerances decide whether a difference is a gap, and covering lines
// re-use the journal's lots before falling back to the inventory's own choice.
#include "features/billing/data/checkout_stock_gaps.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(CheckoutStockGapsTest, DifferencesBeyondTheToleranceAreGaps) {
    struct Case {
        const char* name;
        double deducted;
        double required;
        std::vector<CheckoutStockGap> gaps;
    };
    const Case cases[] = {
        {"within the tolerance", 2, 2.00005, {}},
        {"deducted too much", 3, 2, {{"p", 1, 0}}},
        {"deducted too little", 0, 1.5, {{"p", 0, 1.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is exact, with no tolerance; 3 - 2 and 0 - 1.5 come out exactly in
        // binary, so it holds.
        EXPECT_EQ(checkoutStockGaps({{"p", c.deducted}}, {{"p", c.required}}), c.gaps);
    }
}

TEST(CheckoutStockGapsTest, ProductsOnlyRequiredComeAfterTheDeductedOnes) {
    // "a" comes first in the required list yet second in the result, since "b" is already listed
    // as deducted. Requiring 0 of "b" leaves its whole 1 as excess.
    EXPECT_EQ(checkoutStockGaps({{"b", 1}}, {{"a", 2}, {"b", 0}}),
              (std::vector<CheckoutStockGap>{{"b", 1, 0}, {"a", 0, 2}}));
}

TEST(CheckoutStockGapsTest, CoveringTakesTheJournalLinesThenABareRest) {
    const QList<SaleStockLine> journal = {{.productId = "tea", .quantity = 2, .preferredLotId = "L1", .mrp = 12},
                                          {.productId = "salt", .quantity = 9},
                                          {.productId = "tea", .quantity = 2, .batchNo = "B2"}};
    // The 5 is made up of 2 from lot L1, 2 from batch B2 and a last 1 without lot or batch; the
    // salt line is passed over although it holds 9.
    EXPECT_EQ(coveringLines("tea", 5, journal),
              (QList<SaleStockLine>{{.productId = "tea", .quantity = 2, .preferredLotId = "L1", .mrp = 12},
                                    {.productId = "tea", .quantity = 2, .batchNo = "B2"},
                                    {.productId = "tea", .quantity = 1}}));
    // The first tea line alone covers 1.5, so it is cut from 2 to 1.5 and the loop ends before
    // batch B2.
    EXPECT_EQ(coveringLines("tea", 1.5, journal),
              (QList<SaleStockLine>{{.productId = "tea", .quantity = 1.5, .preferredLotId = "L1", .mrp = 12}}));
}

TEST(CheckoutStockGapsTest, AnEditLandsOnlyWhenBillAndLedgerBothAgree) {
    // "custom-1" is on the bill but in none of the net deductions below, so the first case passes
    // only because custom items are left out of the ledger check.
    const ProductQuantities expected = {{"tea", 3}, {"custom-1", 1}};
    struct Case {
        const char* name;
        ProductQuantities netDeducted;
        bool billExists;
        ProductQuantities saved;
        bool landed;
    };
    // In the last two cases the saved bill matches, so only the ledger can turn them down: 5 tea
    // against 3, then no tea entry, which reads as 0 against 3.
    const Case cases[] = {
        {"all in place", {{"tea", 3}}, true, {{"tea", 3}, {"custom-1", 1}}, true},
        {"no bill", {{"tea", 3}}, false, {}, false},
        {"the bill holds another quantity", {{"tea", 3}}, true, {{"tea", 2}, {"custom-1", 1}}, false},
        {"the bill lacks a line", {{"tea", 3}}, true, {{"tea", 3}}, false},
        {"the ledger still holds the old sale", {{"tea", 5}}, true, {{"tea", 3}, {"custom-1", 1}}, false},
        {"a stocked product was never put back", {}, true, {{"tea", 3}, {"custom-1", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editCheckoutLanded(c.netDeducted, c.billExists, c.saved, expected), c.landed);
    }
}

}  // namespace
}  // namespace morvane
