// The quantity texts of the recipe screens.
#include <gtest/gtest.h>

#include "features/recipe/presentation/recipe_texts.h"

namespace morvane {
namespace {

TEST(RecipeTexts, QuantitiesShowTheirShortestFormWithACanonicalUnit) {
    const std::tuple<const char*, double, const char*> quantities[] = {
        {"Kgs", 2, "2.0 kg"}, {"g", 0.125, "0.125 g"}, {"ml", 1.0 / 3, "0.333333 ml"}, {"pcs", 0.00000001, "0.0 pcs"}};
    for (const auto& [unit, qty, text] : quantities) EXPECT_EQ(recipeQty(unit, qty), text) << text;
}

}  // namespace
}  // namespace morvane
