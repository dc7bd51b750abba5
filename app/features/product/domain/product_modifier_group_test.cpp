// The modifier groups' JSON form: older documents, tolerance, and what survives a round trip.
#include "features/product/domain/product_modifier_group.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ModifiersJson, NoGroupsIsTheEmptyTextBothWays) {
    EXPECT_TRUE(parseModifiersJson("").empty());
    // An empty array with spaces around it is valid JSON and still means no groups.
    EXPECT_TRUE(parseModifiersJson(" [] ").empty());
    EXPECT_EQ(encodeModifiersJson({}), "");
}

TEST(ModifiersJson, OlderNamesAndPricesAreReadByPositionAndWrittenInBothForms) {
    const auto groups =
        parseModifiersJson(R"([{"label":"Size","choices":["Half","Full"],"prices":[40,50]}])");
    ASSERT_EQ(groups.size(), 1u);
    const std::vector<ProductModifierChoice> expected{{.name = "Half", .price = 40, .sort = 0},
                                                      {.name = "Full", .price = 50, .sort = 1}};
    EXPECT_EQ(groups[0].options, expected);
    // The exact text also fixes the field order and the compact form. Prices are doubles, hence
    // 40.0, and fields at their defaults, such as the empty id and the first sort of 0, are left
    // out.
    EXPECT_EQ(encodeModifiersJson(groups),
              R"([{"label":"Size","choices":["Half","Full"],"prices":[40.0,50.0],)"
              R"("options":[{"name":"Half","price":40.0},{"name":"Full","price":50.0,"sort":1}],)"
              R"("required":false,"kind":"variation"}])");
}

// "options" holds only a bare string, so "choices" is read instead. The blank second name is
// dropped but still uses up position 1, which gives "7" the sort 2. Its price is the string "2",
// not a number, and so becomes 0.
TEST(ModifiersJson, OptionsWithoutAnObjectFallBackToTheOlderLists) {
    const auto groups = parseModifiersJson(
        R"([{"label":"Dip","options":["x"],"choices":["Mint"," ",7],"prices":[5,1,"2"]}])");
    ASSERT_EQ(groups.size(), 1u);
    const std::vector<ProductModifierChoice> expected{{.name = "Mint", .price = 5, .sort = 0},
                                                      {.name = "7", .price = 0, .sort = 2}};
    EXPECT_EQ(groups[0].options, expected);
}

TEST(ModifiersJson, ChoiceObjectsReadTheirFieldsWithDefaults) {
    const auto groups = parseModifiersJson(
        R"([{"label":"Add","kind":"addon","options":[)"
        R"({"id":12,"name":" Cheese ","price":"15","comment":" extra ","active":false},"Olives",)"
        R"({"name":"Mayo","price":10,"sort":4.9,"active":"no"}]}])");
    ASSERT_EQ(groups.size(), 1u);
    // The id 12 turns into text, and the price "15" is ignored because it is a string. "Olives" is
    // accepted as a bare name because another entry is an object, and it takes its position as
    // sort. For Mayo, 4.9 is cut to 4 and "no" does not deactivate.
    const std::vector<ProductModifierChoice> expected{
        {.id = "12", .name = "Cheese", .price = 0, .comment = "extra", .sort = 0, .active = false},
        {.name = "Olives", .sort = 1},
        {.name = "Mayo", .price = 10, .sort = 4},
    };
    EXPECT_EQ(groups[0].options, expected);
    EXPECT_EQ(groups[0].kind, ModifierKind::addon);
}

// Three elements go for different reasons: an empty label, a group whose choices are inactive or
// blank, and a plain string. None of them spoils the others. A1 and A2 share sort 1 and must keep
// their order, ahead of B with 2.
TEST(ModifiersJson, GroupsWithoutLabelOrSellableChoiceAreDroppedAndTheRestSortedStably) {
    const auto groups =
        parseModifiersJson(R"([{"label":"B","sort":2,"choices":["b"]},)"
                           R"({"label":"","choices":["x"]},)"
                           R"({"label":"Off","options":[{"name":"x","active":false},{"name":"  "}]},)"
                           R"({"label":"A1","sort":1,"choices":["a"]},"not a group",)"
                           R"({"label":"A2","sort":1,"choices":["a"]}])");
    QStringList labels;
    for (const auto& g : groups) labels << g.label;
    EXPECT_EQ(labels, (QStringList{"A1", "A2", "B"}));
}

TEST(ModifiersJson, AnyUnreadablePartMakesTheWholeDocumentUnreadable) {
    // In the first document a good group is lost along with the bad one. The last two fail
    // earlier: one lacks its closing bracket, the other is a single object instead of an array.
    const char* documents[] = {
        R"([{"label":"Ok","choices":["a"]},{"label":"B","sort":"1","choices":["b"]}])",
        R"([{"label":"B","min":"2","choices":["b"]}])",
        R"([{"label":"B","max":true,"choices":["b"]}])",
        R"([{"label":7,"choices":["b"]}])",
        R"([{"label":"B","choices":"b"}])",
        R"([{"label":"B","choices":["b"],"prices":5}])",
        R"([{"label":"B","choices":["b"],"defaults":"b"}])",
        R"([{"label":"B","options":[{"name":"b","sort":"first"}]}])",
        R"([{"label":"B","choices":["b"]})",
        R"({"label":"B","choices":["b"]})",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        EXPECT_TRUE(parseModifiersJson(document).empty());
    }
}

TEST(ModifiersJson, AFullGroupSurvivesARoundTripButInactiveChoicesDoNot) {
    // The choices are stored out of sort order and one is inactive, so the trip has to both
    // reorder and filter them. The other fields differ from their defaults, which makes toJson
    // write each one.
    const ProductModifierGroup group{
        .id = "cat-1",
        .label = "Toppings",
        .options = {{.id = "c1", .name = "Cheese", .price = 15, .comment = "mozzarella", .sort = 2},
                    {.name = "Corn", .price = 10, .sort = 1},
                    {.name = "Onion", .price = 5, .sort = 3, .active = false}},
        .required = true,
        .kind = ModifierKind::addon,
        .sort = 3,
        .min = 1,
        .max = 2,
        .multi = true,
        .allowQty = true,
        .defaults = {"Corn"},
    };
    const auto back = parseModifiersJson(encodeModifiersJson({group}));
    ASSERT_EQ(back.size(), 1u);
    ProductModifierGroup expected = group;
    // Written options come back as sellable() gives them, Corn with sort 1 before Cheese with sort
    // 2, so the expected group is adjusted to that.
    expected.options = group.sellable();
    EXPECT_EQ(back[0], expected);
    EXPECT_EQ(back[0].options.front().name, "Corn");
}

TEST(ModifierGroup, MaximumPicksFollowMultiThenTheKind) {
    struct Case {
        std::optional<bool> multi;
        ModifierKind kind;
        int min, max;
        bool required;
        int picks;
    };
    // With `multi` unset a variation stays at 1 despite its max of 5, while an addon follows max,
    // or 99 without one. Min 4 lifts max 3 to 4. An explicit `multi` overrides the kind both ways:
    // false holds an addon to 1, and true frees a variation.
    const Case cases[] = {
        {std::nullopt, ModifierKind::variation, 0, 5, false, 1},
        {std::nullopt, ModifierKind::addon, 0, 0, false, 99},
        {std::nullopt, ModifierKind::addon, 0, 3, false, 3},
        {std::nullopt, ModifierKind::addon, 4, 3, false, 4},
        {false, ModifierKind::addon, 0, 3, false, 1},
        {true, ModifierKind::variation, 0, -1, true, 99},
        {true, ModifierKind::variation, -2, 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "min " << c.min << " max " << c.max);
        const ProductModifierGroup group{.label = "G",
                                         .required = c.required,
                                         .kind = c.kind,
                                         .min = c.min,
                                         .max = c.max,
                                         .multi = c.multi};
        EXPECT_EQ(group.maximumPicks(), c.picks);
    }
}

TEST(ModifierGroup, OptionFindsTheFirstExactNameActiveOrNot) {
    // Two choices share a name but differ in price, so the price shows which one was found; being
    // inactive does not rule out the first.
    const ProductModifierGroup group{
        .label = "G",
        .options = {{.name = "Mint", .price = 1, .active = false}, {.name = "Mint", .price = 2}}};
    // Stops the test here on a null pointer, because the next line dereferences the result.
    ASSERT_NE(group.option("Mint"), nullptr);
    EXPECT_EQ(group.option("Mint")->price, 1);
    EXPECT_EQ(group.option("mint"), nullptr);
    // The comment is set directly, without fromJson's trimming, so noteLabel() has to trim it; one
    // made of spaces adds no brackets.
    EXPECT_EQ((ProductModifierChoice{.name = "Mint", .comment = " fresh "}).noteLabel(), "Mint (fresh)");
    EXPECT_EQ((ProductModifierChoice{.name = "Mint", .comment = "  "}).noteLabel(), "Mint");
}

}  // namespace
}  // namespace morvane
