// The purchase entry's rules: quantities read for the product's unit (packs counted by the units
// they stand for), the prices a chosen product fills in, the checks in their order and the paid
// amount held within the subtotal.
#include "features/purchase/domain/purchase_entry_check.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

Product productOf(const char* name, const char* unit = "pcs", double purchasePrice = 0, double price = 45) {
    Product product;
    product.id = QString(name).toLower();
    product.name = name;
    product.unit = unit;
    product.purchasePrice = purchasePrice;
    product.price = price;
    return product;
}

Product boxOf12() {
    Product soap = productOf("Soap", "pcs", 10, 15);
    soap.purchaseUnit = "box";
    soap.unitsPerPurchase = 12;
    return soap;
}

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
        ASSERT_EQ(line.has_value(), c.qty.has_value());
        if (line) {
            EXPECT_DOUBLE_EQ(line->qty, *c.qty);
        }
    }
    EXPECT_DOUBLE_EQ(draftOf(boxOf12(), "2.5").toLine()->qty * 12, 30);
    EXPECT_FALSE(PurchaseLineDraft{}.toLine().has_value());
}

TEST(PurchaseEntryRules, ChoosingAProductFillsOnlyBlankPrices) {
    PurchaseLineDraft fresh;
    fresh.choose(productOf("Tea", "pcs", 0, 45));
    EXPECT_EQ(fresh.unitCost, QStringLiteral("45.00"));
    EXPECT_EQ(fresh.sellingPrice, QStringLiteral("45.00"));
    EXPECT_EQ(fresh.mrp, QString());

    PurchaseLineDraft pack;
    pack.choose(boxOf12());
    EXPECT_EQ(pack.unitCost, QStringLiteral("120.00"));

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
    PurchaseLineDraft justAtMrp = aboveMrp;
    justAtMrp.sellingPrice = "100.005";
    PurchaseLineDraft noMrp = aboveMrp;
    noMrp.mrp = "0";
    PurchaseLineDraft emptyBadCost;
    emptyBadCost.unitCost = "abc";
    PurchaseLineDraft negativeSelling = draftOf(rice, "1");
    negativeSelling.sellingPrice = "-1";
    struct Case {
        const char* name;
        bool supplier;
        const char* invoiceNo;
        std::vector<PurchaseLineDraft> drafts;
        const char* message;  // none: it passes
    };
    const std::vector<Case> cases = {
        {"no supplier", false, "", {}, "Select a supplier."},
        {"no number", true, "  ", {draftOf(rice, "1")}, "Invoice number required."},
        {"a blank line's bad cost", true, "P1", {draftOf(rice, "1"), emptyBadCost}, "Line: enter a valid cost."},
        {"a negative cost", true, "P1", {draftOf(rice, "1", "-5")}, "Rice: cost cannot be negative."},
        {"a negative selling price", true, "P1", {negativeSelling}, "Rice: selling price cannot be negative."},
        {"only a zero quantity", true, "P1", {draftOf(rice, "0")}, "Add at least one product line."},
        {"above the MRP", true, "P1", {aboveMrp}, "Rice: Selling price cannot exceed MRP"},
        {"within rounding of the MRP", true, "P1", {justAtMrp}, nullptr},
        {"no MRP", true, "P1", {noMrp}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked = checkPurchaseEntry(c.supplier, c.invoiceNo, c.drafts);
        if (c.message) {
            ASSERT_FALSE(checked.has_value());
            EXPECT_EQ(checked.error(), QString::fromUtf8(c.message));
        } else {
            ASSERT_TRUE(checked.has_value()) << checked.error().toStdString();
            EXPECT_EQ(checked->size(), 1u);
        }
    }
}

TEST(PurchaseEntryRules, WhatIsPaidStaysWithinTheSubtotal) {
    const std::pair<const char*, double> cases[] = {{"400", 400}, {"1500", 1000}, {"-50", 0}, {"cash", 0}};
    for (const auto& [typed, paid] : cases) EXPECT_DOUBLE_EQ(paidWithin(typed, 1000), paid) << typed;
}

}  // namespace
}  // namespace morvane
