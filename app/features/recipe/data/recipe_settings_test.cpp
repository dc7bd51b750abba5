/*
 * Checks the settings against a real box in temporary storage. Raw values are put straight into
 * the box and read back through the settings object, then the setters are used and their effect
 * read back, so both directions are covered, odd values included.
 */
#include "features/recipe/data/recipe_settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

class RecipeSettingsTest : public ::testing::Test {
protected:
    test::TempStowbox disk;
    stowbox::Box<stowbox::Value> box = disk.box("settings");
    // Works on the same stored data as `box`, which is why a value put there shows up here. The
    // order of the three members matters, since each is built from the one before.
    RecipeSettings settings{box};
};

TEST_F(RecipeSettingsTest, ThePolicyIsReadExactlyAndWrittenAsItsWord) {
    const struct {
        stowbox::Value stored;
        RecipeShortPolicy policy;
    } cases[] = {{stowbox::Value("block"), RecipeShortPolicy::blockSale},
                 {stowbox::Value("negative"), RecipeShortPolicy::allowNegative},
                 {stowbox::Value("Block "), RecipeShortPolicy::warnOnly},
                 {stowbox::Value(3), RecipeShortPolicy::warnOnly}};
    // Asked before anything is stored, so this is the answer for a missing key.
    EXPECT_EQ(settings.policy(), RecipeShortPolicy::warnOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString());
        box.put(RecipeSettings::kPolicyKey, c.stored);
        EXPECT_EQ(settings.policy(), c.policy);
    }
    for (const RecipeShortPolicy policy :
         {RecipeShortPolicy::blockSale, RecipeShortPolicy::allowNegative, RecipeShortPolicy::warnOnly}) {
        settings.setPolicy(policy);
        EXPECT_EQ(settings.policy(), policy);
    }
    // The loop above ends on warnOnly, so its word is the one left in the box.
    EXPECT_EQ(box.get(RecipeSettings::kPolicyKey), stowbox::Value("warn"));
}

TEST_F(RecipeSettingsTest, TheFoodCostTargetReadsNumbersAndNumberTexts) {
    const struct {
        stowbox::Value stored;
        double percent;
    } cases[] = {{stowbox::Value(32.5), 32.5}, {stowbox::Value(30), 30.0}, {stowbox::Value(" 28.5"), 28.5},
                 {stowbox::Value("lots"), 0.0}, {stowbox::Value(nullptr), 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString());
        box.put(RecipeSettings::kFoodCostTargetKey, c.stored);
        EXPECT_EQ(settings.targetFoodCostPercent(), c.percent);
    }
    settings.setTargetFoodCostPercent(-5);
    EXPECT_EQ(settings.targetFoodCostPercent(), 0.0);
    // There is no upper limit: 140 comes back as 140.
    settings.setTargetFoodCostPercent(140);
    EXPECT_EQ(settings.targetFoodCostPercent(), 140.0);
}

}  // namespace
}  // namespace morvane
