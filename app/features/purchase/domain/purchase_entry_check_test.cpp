// The purchase entry's rules: quantities read for the product's unit (packs counted by the units
// they stand for), the prices a chosen product fills in, the checks in their order and the paid
// amount held within the subtotal.
#include "features/purchase/domain/purchase_entry_check.h"
#include "features/purchase/domain/purchase_invoice.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The id is the name in lower case, so two products of one name share an id. The default
// purchasePrice of 0 stands for an item never bought before.
Product productOf(const char* name, const char* unit = "pcs", double purchasePrice = 0, double price = 45) {
    Product product;
    product.id = QString(name).toLower();
    product.name = name;
    product.unit = unit;
    product.purchasePrice = purchasePrice;
    product.price = price;
    return product;
}

// The purchase price is per piece: 12 pieces at 10 make a box cost 120, the figure the
// price-filling test expects.
Product boxOf12() {
    Product soap = productOf("Soap", "pcs", 10, 15);
    soap.purchaseUnit = "box";
    soap.unitsPerPurchase = 12;
    return soap;
}

// The default cost gets a draft past the missing-cost check, so a test can spoil one other field
// at a time.
PurchaseLineDraft draftOf(const Product& product, const char* qty, const char* cost = "10") {
    PurchaseLineDraft draft;
    draft.product = product;
    draft.quantity = qty;
    draft.unitCost = cost;
    return draft;
}

TEST(PurchaseEntryRules, AQuantityIsRoundedForWhatItStandsFor) {
    struct Case {
        Product product;
        const char* typed;
        std::optional<double> qty;
    };
    // Single pieces round to whole numbers and kilograms to three decimals. For a pack the
    // rounding applies to the pieces inside: 2.5 boxes of 12 are already whole pieces, so the
    // quantity stays 2.5, while 0.04 boxes are 0.48 pieces, which round to 0 and give no line.
    const Case cases[] = {
        {productOf("Pen"), "2.5", 3},
        {productOf("Pen"), "1,000", 1000},
        {productOf("Rice", "kg"), "0.2505", 0.251},
        {boxOf12(), "2.5", 2.5},          // 30 pieces
        {boxOf12(), "0.04", std::nullopt},  // under half a piece
        {productOf("Pen"), "0", std::nullopt},
        {productOf("Pen"), "many", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product.name.toStdString() << " " << c.typed);
        const std::optional<PurchaseLine> line = draftOf(c.product, c.typed).toLine();
        // ASSERT ends the test on a mismatch, so the expected quantity below is not read from an
        // empty optional.
        ASSERT_EQ(line.has_value(), c.qty.has_value());
        if (line) {
            EXPECT_DOUBLE_EQ(line->qty, *c.qty);
        }
    }
    // The line keeps its quantity in boxes, and the pieces come from multiplying by the 12 in each
    // box.
    EXPECT_DOUBLE_EQ(draftOf(boxOf12(), "2.5").toLine()->qty * 12, 30);
    EXPECT_FALSE(PurchaseLineDraft{}.toLine().has_value());
}

TEST(PurchaseEntryRules, ChoosingAProductFillsOnlyBlankPrices) {
    // An item never bought before has no cost yet: its selling price is not one.
    PurchaseLineDraft fresh;
    fresh.choose(productOf("Tea", "pcs", 0, 45));
    EXPECT_EQ(fresh.unitCost, QString());
    EXPECT_EQ(fresh.sellingPrice, QStringLiteral("45.00"));
    EXPECT_EQ(fresh.mrp, QString());

    PurchaseLineDraft pack;
    pack.choose(boxOf12());
    EXPECT_EQ(pack.unitCost, QStringLiteral("120.00"));
    // Without a purchase price the box's cost must stay blank. A filled-in 0 would pass the entry
    // check as a typed cost of nothing.
    Product firstBox = boxOf12();
    firstBox.purchasePrice = 0;
    PurchaseLineDraft firstPack;
    firstPack.choose(firstBox);
    EXPECT_EQ(firstPack.unitCost, QString());

    // The typed 38 must survive although the product's own purchase price is 30, while the
    // untouched MRP is still filled. Each price field is judged by itself.
    PurchaseLineDraft typed;
    typed.unitCost = "38";
    Product withMrp = productOf("Oil", "pcs", 30, 50);
    withMrp.mrp = 55;
    typed.choose(withMrp);
    EXPECT_EQ(typed.unitCost, QStringLiteral("38"));
    EXPECT_EQ(typed.mrp, QStringLiteral("55.00"));
}

TEST(PurchaseEntryRules, TheChecksComeInTheirOrder) {
    const Product rice = productOf("Rice");
    PurchaseLineDraft aboveMrp = draftOf(rice, "1");
    aboveMrp.sellingPrice = "120";
    aboveMrp.mrp = "100";
    // Half a paisa above an MRP of 100 counts as rounding, so this draft has to pass where 120
    // does not.
    PurchaseLineDraft justAtMrp = aboveMrp;
    justAtMrp.sellingPrice = "100.005";
    PurchaseLineDraft noMrp = aboveMrp;
    // An MRP of 0 means that none is set, so the selling price of 120 has nothing to exceed.
    noMrp.mrp = "0";
    // This draft has no product, so it would give no line, yet its unreadable cost must still be
    // reported. Its message starts with "Line" because there is no product name to use.
    PurchaseLineDraft emptyBadCost;
    emptyBadCost.unitCost = "abc";
    PurchaseLineDraft negativeSelling = draftOf(rice, "1");
    negativeSelling.sellingPrice = "-1";
    PurchaseLineDraft rateAbove100 = draftOf(rice, "1");
    rateAbove100.gstRate = "118";
    PurchaseLineDraft rateNoNumber = draftOf(rice, "1");
    rateNoNumber.gstRate = "GST";
    struct Case {
        const char* name;
        bool supplier;
        const char* invoiceNo;
        std::vector<PurchaseLineDraft> drafts;
        const char* message;  // none: it passes
    };
    // The first case also has a blank invoice number and no drafts, so its message proves that the
    // supplier is checked before both. The blank line with a bad cost follows a good line, which
    // shows that one good line is not enough to pass.
    const std::vector<Case> cases = {
        {"no supplier", false, "", {}, "Select a supplier."},
        {"no number", true, "  ", {draftOf(rice, "1")}, "Invoice number required."},
        {"a blank line's bad cost", true, "P1", {draftOf(rice, "1"), emptyBadCost}, "Line: enter a valid cost."},
        {"a negative cost", true, "P1", {draftOf(rice, "1", "-5")}, "Rice: cost cannot be negative."},
        {"no cost", true, "P1", {draftOf(rice, "1", " ")}, "Rice: enter the unit cost."},
        {"a cost of nothing, typed", true, "P1", {draftOf(rice, "1", "0")}, nullptr},
        {"a negative selling price", true, "P1", {negativeSelling}, "Rice: selling price cannot be negative."},
        {"a rate above 100", true, "P1", {rateAbove100}, "Rice: enter a GST rate from 0 to 100."},
        {"a rate that is no number", true, "P1", {rateNoNumber}, "Rice: enter a GST rate from 0 to 100."},
        {"only a zero quantity", true, "P1", {draftOf(rice, "0")}, "Add at least one product line."},
        {"above the MRP", true, "P1", {aboveMrp}, "Rice: Selling price cannot exceed MRP"},
        {"within rounding of the MRP", true, "P1", {justAtMrp}, nullptr},
        {"no MRP", true, "P1", {noMrp}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default PurchaseGst means an unregistered supplier, so the two rate cases show that a
        // rate is checked even when no tax would be charged at it.
        const auto checked = checkPurchaseEntry(c.supplier, c.invoiceNo, c.drafts, PurchaseGst{});
        if (c.message) {
            ASSERT_FALSE(checked.has_value());
            EXPECT_EQ(checked.error(), QString::fromUtf8(c.message));
        } else {
            // The streamed error() is evaluated only when the assertion fails. That matters
            // because std::expected has no error to read when it holds a value.
            ASSERT_TRUE(checked.has_value()) << checked.error().toStdString();
            EXPECT_EQ(checked->size(), 1u);
        }
    }
}

// Worked by hand: 10 tins of oil at 118.00 with 18% in the cost are 1,180.00, of which 1,000.00 is
// taxable and 180.00 tax, CGST 90.00 and SGST 90.00 within the state or IGST 180.00 from another.
// At 100.00 before tax the same tin costs 1,180.00 on the invoice. An unregistered supplier's
// 1,180.00 is all value and no tax, whatever rate is typed.
TEST(PurchaseEntryRules, EachLineCarriesTheTaxTheSuppliersInvoiceCharged) {
    // A non-empty GSTIN is enough to count as registered. Its state digits play no part here,
    // since each case sets interstate directly.
    const QString registered = QStringLiteral("27AAPFU0939F1ZV");
    struct Case {
        const char* name;
        const char* cost;
        PurchaseGst gst;
        PurchaseLineTax tax;
        double invoiced;
    };
    // The braces fill fields in declaration order: GSTIN, costIncludesGst and interstate for the
    // gst, then rate, taxable, CGST, SGST and IGST for the tax. The unregistered row expects a
    // rate of 0 although 18 is typed for it below.
    const Case cases[] = {
        {"cost includes GST, same state", "118", {registered, true, false}, {18, 1000, 90, 90, 0}, 1180},
        {"cost includes GST, other state", "118", {registered, true, true}, {18, 1000, 0, 0, 180}, 1180},
        {"GST on top, same state", "100", {registered, false, false}, {18, 1000, 90, 90, 0}, 1180},
        {"GST on top, other state", "100", {registered, false, true}, {18, 1000, 0, 0, 180}, 1180},
        {"unregistered supplier", "118", {"", true, false}, {0, 1180, 0, 0, 0}, 1180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseLineDraft oil = draftOf(productOf("Oil"), "10", c.cost);
        oil.gstRate = "18";
        const auto checked = checkPurchaseEntry(true, "GT/118", std::vector{oil}, c.gst);
        ASSERT_TRUE(checked.has_value()) << checked.error().toStdString();
        ASSERT_TRUE(checked->at(0).tax.has_value());
        EXPECT_EQ(*checked->at(0).tax, c.tax);
        EXPECT_DOUBLE_EQ(PurchaseInvoice::subtotalOf(*checked), c.invoiced);
        // Whole lines are compared, tax included, so a change to how one of the two functions
        // works out a line fails here unless the other follows.
        EXPECT_EQ(draftedLines(std::vector{oil}, c.gst), *checked) << "the running totals show what is saved";
    }
}

// The halves of an odd paisa: 5% of 10.10 is 0.505, stated as 0.51, split 0.26 and 0.25.
TEST(PurchaseEntryRules, TheHalvesOfALinesTaxAddUpToItToThePaisa) {
    // costIncludesGst stays false, so the tax comes on top of the full 10.10. Rounding each half
    // of 0.51 separately would give 0.26 twice, or 0.52, which is why SGST has to be the
    // remainder.
    const PurchaseLineTax tax = purchaseLineTax(10.10, 5, {.supplierGstin = "27AAPFU0939F1ZV"});
    EXPECT_DOUBLE_EQ(tax.taxable, 10.10);
    EXPECT_DOUBLE_EQ(tax.cgst, 0.26);
    EXPECT_DOUBLE_EQ(tax.sgst, 0.25);
    EXPECT_DOUBLE_EQ(tax.tax(), 0.51);
}

TEST(PurchaseEntryRules, ASupplierIsInAnotherStateOnlyWhenBothStatesAreKnownAndDiffer) {
    // The last GSTIN differs from the first only in its final check character. It gives no state
    // code, so the supply counts as being within the shop's state.
    const struct {
        const char* gstin;
        const char* shopState;
        bool interstate;
    } cases[] = {{"29ABCDE1234F1ZW", "27", true}, {"27AAPFU0939F1ZV", "27", false},
                 {"29ABCDE1234F1ZW", "", false}, {"", "27", false}, {"29ABCDE1234F1ZX", "27", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gstin);
        EXPECT_EQ(isInterstateSupply(c.gstin, c.shopState), c.interstate);
    }
}

// The rate is filled in as plain "5", unlike the money fields, which get two decimals. As with the
// prices, a typed rate wins over the product's.
TEST(PurchaseEntryRules, ChoosingAProductFillsABlankGstRateFromIt) {
    Product oil = productOf("Oil");
    oil.gstRate = 5;
    PurchaseLineDraft fresh;
    fresh.choose(oil);
    EXPECT_EQ(fresh.gstRate, QStringLiteral("5"));
    PurchaseLineDraft typed;
    typed.gstRate = "12";
    typed.choose(oil);
    EXPECT_EQ(typed.gstRate, QStringLiteral("12"));
}

TEST(PurchaseEntryRules, WhatIsPaidStaysWithinTheSubtotal) {
    const std::pair<const char*, double> cases[] = {{"400", 400}, {"1500", 1000}, {"-50", 0}, {"cash", 0}};
    for (const auto& [typed, paid] : cases) EXPECT_DOUBLE_EQ(paidWithin(typed, 1000), paid) << typed;
}

}  // namespace
}  // namespace morvane
