// The derived rules of the catalogue item and its text documents.
#include "features/product/domain/product.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Fields left out here keep Product's defaults, so a test sets just the ones its rule reads.
Product tea() {
    return Product{.id = "p1", .name = "Tea", .price = 100, .stock = 10};
}

TEST(Product, ReorderLevelTakesTheSmallerSetThresholdAndOnlyPositiveStockIsLow) {
    struct Case {
        std::int64_t minStock, reorderLevel;
        double stock;
        std::int64_t level;
        bool low;
    };
    // A threshold of 0 or less counts as not set: 3 and 10 give 3, 4 and 0 give 4, -1 and 2 give
    // 2, and with neither set the level is 5. Stock is low when it is above 0 and at or below the
    // level, so 5 is low, 5.5 is not, and 0 or -2 is out of stock rather than low.
    const Case cases[] = {
        {0, 0, 5, 5, true},   {0, 0, 5.5, 5, false}, {0, 0, 0, 5, false},
        {0, 0, -2, 5, false}, {3, 10, 3, 3, true},   {3, 10, 4, 3, false},
        {4, 0, 4, 4, true},   {0, 7, 7, 7, true},    {-1, 2, 0.5, 2, true},
    };
    for (const Case& c : cases) {
        // The cases share one test body, so the trace names the failing row.
        SCOPED_TRACE(::testing::Message() << c.minStock << "/" << c.reorderLevel << " stock " << c.stock);
        Product p = tea();
        p.minStock = c.minStock;
        p.reorderLevel = c.reorderLevel;
        p.stock = c.stock;
        EXPECT_EQ(p.effectiveReorderLevel(), c.level);
        EXPECT_EQ(p.isLowStock(), c.low);
    }
}

TEST(Product, APurchasePackNeedsAnotherUnitAndMoreThanOneSalesUnit) {
    struct Case {
        const char* purchaseUnit;
        const char* unit;
        double unitsPerPurchase;
        double retailOfTwo;
    };
    // The factor must be above 1.0001 to count: 1.0001 leaves 2 as 2, while 1.0002 turns it into
    // 2.0004. A blank purchase unit, or one equal to the sales unit after trimming and ignoring
    // case, switches the conversion off whatever the factor.
    const Case cases[] = {
        {"box", "pcs", 12, 24},    {" Box ", "box", 12, 2},  // the same unit in another letter case
        {"box", "pcs", 1.0001, 2}, {"box", "pcs", 1.0002, 2.0004}, {"", "pcs", 12, 2}, {"  ", "pcs", 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.purchaseUnit << " of " << c.unitsPerPurchase);
        Product p = tea();
        p.purchaseUnit = c.purchaseUnit;
        p.unit = c.unit;
        p.unitsPerPurchase = c.unitsPerPurchase;
        EXPECT_DOUBLE_EQ(p.toRetailQty(2), c.retailOfTwo);
        // No row has a pack that leaves 2 unchanged, so a result other than 2 is enough to tell
        // that a pack exists.
        EXPECT_EQ(p.hasPurchasePack(), c.retailOfTwo != 2);
    }
}

TEST(Product, ValuationFallsBackToThePriceWhenNoPurchasePriceIsKnown) {
    Product p = tea();
    // Half a paisa counts as no known purchase price, so the item is valued at its price of 100.
    p.purchasePrice = 0.005;
    EXPECT_DOUBLE_EQ(p.valuationCost(), 100);
    p.purchasePrice = 62.5;
    EXPECT_DOUBLE_EQ(p.valuationCost(), 62.5);
}

TEST(Product, SchemeGivesFreeUnitsPerFullGroupOnly) {
    struct Case {
        const char* attributes;
        double qty;
        double charged;
    };
    // Buy 2, free 1 makes groups of 3, of which 2 are charged. For 7 that is two full groups and 1
    // left over: 2 * 2 + 1 = 5. For 7.5 the rest is 1.5, giving 5.5. A quantity of 2 fills no
    // group, and 0 or a negative quantity comes back unchanged.
    const Case cases[] = {
        {R"({"scheme_buy":"2","scheme_free":"1"})", 7, 5},
        {R"({"scheme_buy":"2","scheme_free":"1"})", 3, 2},
        {R"({"scheme_buy":"2","scheme_free":"1"})", 7.5, 5.5},  // a fractional remainder stays chargeable
        {R"({"scheme_buy":"2","scheme_free":"1"})", 2, 2},
        {R"({"scheme_buy":"2","scheme_free":"1"})", 0, 0},
        {R"({"scheme_buy":"2","scheme_free":"1"})", -3, -3},
        {R"({"scheme_buy":2,"scheme_free":1})", 6, 4},  // numbers read as their text
        {R"({"scheme_buy":"2","scheme_free":"0"})", 7, 7},
        {R"({"scheme_buy":"2.5","scheme_free":"1"})", 7, 7},  // not a whole number: no scheme
        {"", 7, 7},
        {R"({"size":"M"})", 7, 7},
        // Keys spelt with escapes are the same keys, however the text is skimmed for speed.
        {R"({"\u0073cheme_buy":"2","\u0073cheme_free":"1"})", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.attributes << " qty " << c.qty);
        Product p = tea();
        p.attributesJson = c.attributes;
        EXPECT_DOUBLE_EQ(p.schemeChargeableQty(c.qty), c.charged);
    }
}

TEST(Product, ScanCodesDropBlanksAndLetterCaseRepeatsKeepingTheFirstAsWritten) {
    Product p = tea();
    p.barcode = "ABC";
    p.sku = "abc";
    // The SKU differs from the barcode in letter case alone, so it is the later repeat and is
    // dropped.
    EXPECT_EQ(p.scanCodes(), QStringList{"ABC"});

    p.barcode = " 8901 ";
    p.extraBarcodesJson = R"(["X-1", "", "x-1", "8901", "Y2"])";
    p.sku = "SKU9";
    // Codes come out in the order barcode, extra barcodes, SKU. The primary is trimmed to 8901
    // first, so the 8901 among the extras is a repeat, as x-1 is of X-1.
    EXPECT_EQ(p.scanCodes(), (QStringList{"8901", "X-1", "Y2", "SKU9"}));
}

TEST(Product, ScanMatchIgnoresSpacesAndLetterCaseButNeverMatchesABlankCode) {
    Product p = tea();
    p.barcode = "ABC";
    p.sku = "Tea-1";
    EXPECT_TRUE(p.matchesScanCode("  abc "));
    EXPECT_TRUE(p.matchesScanCode("TEA-1"));
    // The whole code must match; a leading part of ABC is not enough.
    EXPECT_FALSE(p.matchesScanCode("AB"));
    EXPECT_FALSE(p.matchesScanCode(""));
    EXPECT_FALSE(p.matchesScanCode("   "));
    // With both fields empty, a plain comparison would match a blank code to this item, so the
    // blank must be turned away before comparing.
    p.barcode.clear();
    p.sku.clear();
    EXPECT_FALSE(p.matchesScanCode(""));
}

TEST(Product, ExtraBarcodesReadJsonArraysAndOlderTypedLists) {
    struct Case {
        const char* text;
        QStringList codes;
    };
    // Text that is not JSON is split at commas, semicolons and line breaks, with blank pieces
    // dropped. In a JSON array, numbers are read as their text, so 8901 becomes "8901".
    const Case cases[] = {
        {"A1, B2;C3\nD4", {"A1", "B2", "C3", "D4"}},
        {R"(["", " X1 "])", {"X1"}},
        {R"([8901, "A"])", {"8901", "A"}},
        {R"({"a":"b"})", {}},  // JSON that is no array
        {"8901234567897", {"8901234567897"}},  // one typed code reads as a JSON number
        {" 4444 ", {"4444"}},
        {"   ", {}},
        {"A1,,;\n", {"A1"}},
        {R"(["A","a"])", {"A", "a"}},  // repeats are for scan codes to drop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Product::decodeExtraBarcodes(c.text), c.codes);
    }
}

TEST(Product, ExtraBarcodesAreWrittenTrimmedWithoutRepeatsOrAsNothing) {
    EXPECT_EQ(Product::encodeExtraBarcodes({" A1 ", "a1", "", "B2"}), R"(["A1","B2"])");
    // When no code is left the result is empty text, not an empty JSON array.
    EXPECT_EQ(Product::encodeExtraBarcodes({" ", ""}), "");
    // A comma or semicolon inside a code would split it in a typed list; writing JSON keeps such
    // codes whole on the way back.
    EXPECT_EQ(Product::decodeExtraBarcodes(Product::encodeExtraBarcodes({"x,1", "y;2"})),
              (QStringList{"x,1", "y;2"}));
}

TEST(Product, RecipeUsesKeepNamedIngredientsWithAPositiveQuantity) {
    struct Case {
        const char* text;
        std::vector<RecipeUse> uses;
    };
    // Of the eight entries in the second row two survive. A zero, negative or unreadable quantity,
    // a missing or blank id, and an entry that is no object are each skipped without losing the
    // rest, while the numeric id 7 is read as "7".
    const Case cases[] = {
        {R"([{"productId":" milk ","qty":"0.25"}])", {{"milk", 0.25}}},
        {R"([{"productId":"a","qty":2},{"productId":"b","qty":0},{"productId":"c","qty":"lots"},)"
         R"({"productId":"","qty":1},{"qty":1},"d",{"productId":"e","qty":-1},{"productId":7,"qty":1.5}])",
         {{"a", 2}, {"7", 1.5}}},
        {R"({"productId":"a","qty":1})", {}},  // an object, not a list
        {"not json", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Product p = tea();
        p.recipeJson = c.text;
        EXPECT_EQ(p.recipeUses(), c.uses);
    }
}

TEST(Product, RecipeIsWrittenWithRealQuantitiesAndReadsBack) {
    const std::vector<RecipeUse> uses{{" milk ", 2}, {"", 1}, {"sugar", 0}, {"tea", 0.005}};
    const QString text = Product::encodeRecipe(uses);
    // The whole quantity 2 is written as 2.0, and the blank id and the zero quantity are left out
    // before writing. A quantity as small as 0.005 is still positive and stays.
    EXPECT_EQ(text, R"([{"productId":"milk","qty":2.0},{"productId":"tea","qty":0.005}])");
    Product p = tea();
    p.recipeJson = text;
    EXPECT_EQ(p.recipeUses(), (std::vector<RecipeUse>{{"milk", 2}, {"tea", 0.005}}));
    EXPECT_EQ(Product::encodeRecipe({{"x", 0}}), "");
}

TEST(Product, SaleTitleAddsTheSizeAndColourLabel) {
    Product p = tea();
    p.name = "Shirt";
    EXPECT_EQ(p.saleTitle(), "Shirt");
    p.attributesJson = R"({"size":"M","color":"Red"})";
    // The name comes first, then size and colour, joined by a spaced middle dot.
    EXPECT_EQ(p.saleTitle(), QString::fromUtf8("Shirt · M · Red"));
}

TEST(Product, UnitChoicesAddAnOwnUnitComparedCaseSensitively) {
    const QStringList standard{"pcs", "kg", "g", "ltr", "ml", "m", "pkt", "box", "pack", "dozen"};
    EXPECT_EQ(Product::unitChoices(" "), standard);
    EXPECT_EQ(Product::unitChoices(" box "), standard);
    // "Kg" is not the standard "kg", so it is kept as a choice of its own at the end of the list,
    // while " box " is trimmed and found there already.
    EXPECT_EQ(Product::unitChoices("Kg"), standard + QStringList{"Kg"});
    EXPECT_EQ(Product::unitChoices(" tray "), standard + QStringList{"tray"});
}

TEST(Product, SellingPriceMayNotExceedASetMrpBeyondAPaisaMargin) {
    struct Case {
        double price, mrp;
        bool refused;
    };
    // A price of 100.005 over an MRP of 100 is within the margin, 100.01 is not. An MRP of 0 or
    // 0.009 counts as not set and so limits nothing.
    const Case cases[] = {
        {100.005, 100, false}, {100.01, 100, true}, {100, 100, false},
        {500, 0, false},       {500, 0.009, false}, {99, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.price << " over " << c.mrp);
        // No value means the price is accepted, so the text is compared just when there is one.
        const std::optional<QString> message = Product::sellingAboveMrpMessage(c.price, c.mrp);
        EXPECT_EQ(message.has_value(), c.refused);
        if (message) {
            EXPECT_EQ(*message, "Selling price cannot exceed MRP");
        }
    }
}

TEST(Product, ModifiersAreReadFromTheirDocument) {
    Product p = tea();
    EXPECT_FALSE(p.hasModifiers());
    p.modifiersJson = R"([{"label":"Size","choices":["Half","Full"],"prices":[40,50]}])";
    // This has to stop the test on failure, because front() on an empty list is undefined.
    ASSERT_TRUE(p.hasModifiers());
    EXPECT_EQ(p.modifiers().front().label, "Size");
}

}  // namespace
}  // namespace morvane
