/*
 * Checks the sheet's rules without any widget: which picks it starts with, how presses and counts
 * change them, what they cost and how the titles read. Products are built in memory with their
 * groups encoded as JSON, and the state decodes them again, so the tests work on the decoded
 * groups. Those are fetched back from the state by index and passed to its methods, as the picks
 * and counts are looked up by group label.
 */
#include "features/billing/presentation/add_flow/modifier_sheet_state.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The defaults give a free, active choice; passing false for the last argument makes one that can
// no longer be sold.
ProductModifierChoice choice(const char* name, double price = 0, int sort = 0, bool active = true) {
    return {.name = QString::fromUtf8(name), .price = price, .sort = sort, .active = active};
}

Product productWith(std::vector<ProductModifierGroup> groups, double price = 200) {
    Product product;
    product.id = QStringLiteral("pizza");
    product.name = QStringLiteral("Pizza");
    product.price = price;
    product.modifiersJson = encodeModifiersJson(groups);
    return product;
}

// Refers into the state's own list, so the state must outlive the result.
const ProductModifierGroup& group(const ModifierSheetState& state, int index) {
    return state.groups().at(static_cast<std::size_t>(index));
}

TEST(ModifierSheetStateTest, InitialPicksFollowValidDefaultsThenTheFirstChoiceOfARequiredVariation) {
    // Four groups for four rules: a required variation without defaults, a required addon without
    // defaults, a multi pick with more defaults than its limit, and a single pick with two valid
    // defaults. Of the last, "Missing" matches no choice, so "Pan" is the first valid one and
    // "Thin" is cut.
    const ModifierSheetState state(
        productWith({{.label = "Size", .options = {choice("Large", 250, 2), choice("Regular", 200, 1)},
                      .required = true, .kind = ModifierKind::variation, .sort = 1},
                     {.label = "Extras", .options = {choice("Cheese", 30, 1), choice("Olives", 20, 2)},
                      .required = true, .kind = ModifierKind::addon, .sort = 2},
                     {.label = "Toppings",
                      .options = {choice("Corn", 10, 1), choice("Onion", 10, 2), choice("Paneer", 40, 3),
                                  choice("Gone", 5, 4, false)},
                      .kind = ModifierKind::addon, .sort = 3, .max = 2,
                      .defaults = {"Gone", "Paneer", "Corn", "Onion"}},
                     {.label = "Crust", .options = {choice("Thin", 0, 1), choice("Pan", 0, 2)},
                      .kind = ModifierKind::variation, .sort = 4, .defaults = {"Missing", "Pan", "Thin"}}}),
        1);
    EXPECT_EQ(state.picksOf(group(state, 0)), QStringList{"Regular"}) << "the lowest sort, not the stored first";
    EXPECT_TRUE(state.picksOf(group(state, 1)).isEmpty()) << "a required addon starts empty";
    EXPECT_EQ(state.picksOf(group(state, 2)), (QStringList{"Paneer", "Corn"})) << "inactive default skipped, cut at max";
    EXPECT_EQ(state.picksOf(group(state, 3)), QStringList{"Pan"});
    // Size is required too but already has a pick, so Extras is the first group still short.
    EXPECT_EQ(state.firstMissingGroup(), QStringLiteral("Extras"));
}

TEST(ModifierSheetStateTest, PicksKeepToTheGroupLimitAndCountsPriceTheAddon) {
    ModifierSheetState state(
        productWith({{.label = "Size", .options = {choice("Regular", 200, 1), choice("Large", 250, 2)},
                      .required = true, .kind = ModifierKind::variation, .sort = 1},
                     {.label = "Toppings", .options = {choice("Corn", 10, 1), choice("Onion", 20, 2), choice("Paneer", 40, 3)},
                      .kind = ModifierKind::addon, .sort = 2, .max = 2, .allowQty = true}}),
        2);
    const ProductModifierGroup& size = group(state, 0);
    const ProductModifierGroup& toppings = group(state, 1);
    // Pressed twice to show that the second press does not unpick it, as it would in a multi-pick
    // group.
    state.toggle(size, "Large");
    state.toggle(size, "Large");
    EXPECT_EQ(state.picksOf(size), QStringList{"Large"}) << "a single pick stays picked";

    state.toggle(toppings, "Corn");
    state.toggle(toppings, "Onion");
    state.toggle(toppings, "Paneer");
    EXPECT_EQ(state.picksOf(toppings), (QStringList{"Corn", "Onion"})) << "a third pick beyond the limit does nothing";
    state.setCount(toppings, "Onion", 3);
    // A count of 0 is raised to 1 and does not unpick the choice.
    state.setCount(toppings, "Corn", 0);
    EXPECT_EQ(state.countOf(toppings, "Corn"), 1);
    state.setNote(QStringLiteral("  less cheese "));
    // Large replaces the base price of 200 with 250, one Corn adds 10 and three Onions at 20 add
    // 60, giving 320. The count of 1 is left out of the label and the note is trimmed.
    EXPECT_EQ(state.quote(), (ModifierQuote{.unitPrice = 250 + 10 + 60,
                                            .label = "Size: Large \u00b7 Toppings: Corn, Onion x3 \u00b7 less cheese",
                                            .priced = true}));
    // Twice the unit price of 320, for the quantity of 2.
    EXPECT_DOUBLE_EQ(state.lineTotal(), 640);

    // Unpicking Onion also frees a place under the limit of 2, so Paneer, refused earlier, now
    // goes in.
    state.toggle(toppings, "Onion");
    EXPECT_EQ(state.countOf(toppings, "Onion"), 1) << "an unpicked choice forgets its count";
    state.toggle(toppings, "Paneer");
    EXPECT_EQ(state.picksOf(toppings), (QStringList{"Corn", "Paneer"}));
}

TEST(ModifierSheetStateTest, ChipAndGroupTitlesShowPricesCommentsAndLimits) {
    const ProductModifierGroup addon{.label = "Toppings", .kind = ModifierKind::addon, .max = 3};
    const ProductModifierGroup variation{.label = "Size", .required = true, .kind = ModifierKind::variation};
    // The negative min must not mark the group as required, and without a max there is no limit to
    // show.
    const ProductModifierGroup open{.label = "Dips", .kind = ModifierKind::addon, .min = -2};
    ProductModifierChoice commented = choice("Cheese", 20);
    commented.comment = QStringLiteral(" extra ");
    EXPECT_EQ(ModifierSheetState::choiceLabel(addon, choice("Corn")), QStringLiteral("Corn"));
    EXPECT_EQ(ModifierSheetState::choiceLabel(addon, commented), QStringLiteral("Cheese \u00b7 extra  +\u20b920"));
    // Chip prices are shown without decimals, so 249.6 reads as 250; a variation's price has no
    // plus sign because it is not an extra.
    EXPECT_EQ(ModifierSheetState::choiceLabel(variation, choice("Large", 249.6)), QStringLiteral("Large  \u20b9250"));
    EXPECT_EQ(ModifierSheetState::groupTitle(addon), QStringLiteral("Toppings \u00b7 up to 3"));
    EXPECT_EQ(ModifierSheetState::groupTitle(variation), QStringLiteral("Size *"));
    EXPECT_EQ(ModifierSheetState::groupTitle(open), QStringLiteral("Dips"));
}

}  // namespace
}  // namespace morvane
