// Pricing the picks of a modifier sheet, and finding groups that still need a pick.
#include "features/product/domain/modifier_quote.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Sets the label, the choices and the kind; the other fields keep their defaults, and the test for
// missing picks overrides them where it needs to.
ProductModifierGroup variation(const char* label, std::vector<ProductModifierChoice> choices) {
    return {.label = label, .options = std::move(choices), .kind = ModifierKind::variation};
}

ProductModifierGroup addon(const char* label, std::vector<ProductModifierChoice> choices) {
    return {.label = label, .options = std::move(choices), .kind = ModifierKind::addon};
}

// Extras stands before both variation groups, so an expected note that begins with Size shows that
// variations are handled first. Old is inactive, Chilli and Regular are given no price, and the
// comment on Dip shows up in its note label as "Dip (mint)".
const std::vector<ProductModifierGroup> kMenu{
    addon("Extras", {{.name = "Cheese", .price = 15},
                     {.name = "Chilli"},
                     {.name = "Old", .price = 9, .active = false},
                     {.name = "Dip", .price = 0.1, .comment = "mint"},
                     {.name = "Jam", .price = 0.2}}),
    variation("Size", {{.name = "Half", .price = 60}, {.name = "Full", .price = 90}, {.name = "Regular"}}),
    variation("Crust", {{.name = "Stuffed", .price = 120}, {.name = "Thin", .price = 50}}),
};

// The free note is empty throughout, so the expected label comes from the groups alone. Each
// expected quote lists unit price, label and priced flag in field order.
TEST(ModifierQuote, VariationsSetThePriceAndAddonsAddToIt) {
    struct Case {
        const char* name;
        ModifierPicks picks;
        ModifierQuantities counts;
        double base;
        ModifierQuote quote;
    };
    // The picks are a map sorted by label, which puts Crust before Size, yet the expected notes
    // put Size first because the order follows kMenu. For Half and Thin, Size sets 60 and the 50
    // from Crust cannot lower it. For Cheese with a count of 3, the sum is 100 + 15 × 3 = 145.
    const Case cases[] = {
        {"the highest variation pick wins",
         {{"Size", {"Half", "Full"}}},
         {},
         100,
         {90, "Size: Half, Full", true}},
        {"across variation groups",
         {{"Size", {"Full"}}, {"Crust", {"Stuffed"}}},
         {},
         100,
         {120, "Size: Full · Crust: Stuffed", true}},
        {"a lower first variation still replaces the base",
         {{"Crust", {"Thin"}}},
         {},
         100,
         {50, "Crust: Thin", true}},
        {"a later lower variation does not",
         {{"Size", {"Half"}}, {"Crust", {"Thin"}}},
         {},
         100,
         {60, "Size: Half · Crust: Thin", true}},
        {"a free variation leaves the price",
         {{"Size", {"Regular"}}},
         {},
         100,
         {100, "Size: Regular", false}},
        {"priced addon times its count",
         {{"Extras", {"Cheese"}}},
         {{"Extras", {{"Cheese", 3}}}},
         100,
         {145, "Extras: Cheese x3", true}},
        {"a count of 0 counts as 1",
         {{"Extras", {"Cheese"}}},
         {{"Extras", {{"Cheese", 0}}}},
         100,
         {115, "Extras: Cheese", true}},
        {"free addons only name themselves",
         {{"Extras", {"Chilli"}}},
         {},
         100,
         {100, "Extras: Chilli", false}},
        {"small addon prices add up exactly",
         {{"Extras", {"Dip", "Jam"}}},
         {},
         10,
         {10.3, "Extras: Dip (mint), Jam", true}},
        {"unknown and inactive picks add nothing",
         {{"Extras", {"Old", "Ghost"}}, {"Size", {"Ghost"}}},
         {},
         100,
         {100, "", false}},
        {"variations come before addons",
         {{"Extras", {"Cheese"}}, {"Size", {"Half"}}},
         {},
         100,
         {75, "Size: Half · Extras: Cheese", true}},
    };
    for (const Case& c : cases) {
        // The expectation below is shared by all cases, so the trace is what names the failing
        // one.
        SCOPED_TRACE(c.name);
        // Compares the doubles without a tolerance, so 10 + 0.1 + 0.2 passes as 10.3 only because
        // the price is rounded.
        EXPECT_EQ(priceModifiers("", kMenu, c.counts, c.picks, c.base), c.quote);
    }
}

TEST(ModifierQuote, TheFreeNoteComesLastAndThePriceIsRoundedToPaise) {
    // Full replaces the base of 33.333 with 90, and the note loses its outer blanks before it is
    // put after the group part.
    const ModifierQuote quote = priceModifiers("  no onion ", kMenu, {}, {{"Size", {"Full"}}}, 33.333);
    EXPECT_EQ(quote, (ModifierQuote{90, QString::fromUtf8("Size: Full · no onion"), true}));
    // With no groups the base price passes through both loops untouched and is still rounded.
    EXPECT_EQ(priceModifiers("", {}, {}, {}, 33.335).unitPrice, 33.34);
    // A note of blanks adds no part, so the label is empty and holds no stray separator.
    EXPECT_EQ(priceModifiers(" ", {}, {}, {}, 10).label, "");
}

TEST(ModifierQuote, MissingPicksCountValidNamesAgainstTheLeastNeeded) {
    ProductModifierGroup required = variation("Size", {{.name = "Half"}, {.name = "Gone", .active = false}});
    // min is not set for this group, so the need for one pick comes from required. The next group
    // does the reverse and asks for two through min alone.
    required.required = true;
    ProductModifierGroup two = addon("Extras", {{.name = "Cheese"}, {.name = "Corn"}});
    two.min = 2;
    ProductModifierGroup optional = addon("Dips", {{.name = "Mint"}});
    // A negative min has to act as 0, so Dips must not appear in any expected list, even though no
    // case picks from it.
    optional.min = -1;
    const std::vector<ProductModifierGroup> groups{required, two, optional};

    struct Case {
        const char* name;
        ModifierPicks picks;
        QStringList missing;
    };
    // Expected labels follow group order. Gone is inactive and leaves Size with 0 valid picks of
    // 1. Custom matches no choice but counts, which fills Size, and "x" does the same beside
    // Cheese to reach the 2 that Extras needs.
    const Case cases[] = {
        {"nothing picked", {}, {"Size", "Extras"}},
        {"one of two", {{"Size", {"Half"}}, {"Extras", {"Cheese"}}}, {"Extras"}},
        {"an inactive pick does not count", {{"Size", {"Gone"}}, {"Extras", {"Cheese", "Corn"}}}, {"Size"}},
        {"a name without a choice counts", {{"Size", {"Custom"}}, {"Extras", {"Cheese", "x"}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(missingModifierPicks(groups, c.picks), c.missing);
    }
}

}  // namespace
}  // namespace morvane
