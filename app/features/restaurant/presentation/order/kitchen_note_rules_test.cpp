/*
 * Checks the note, quantity and button rules by plain calls on strings and numbers, with no widget
 * involved.
 */
#include "features/restaurant/presentation/order/kitchen_note_rules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(KitchenNoteRulesTest, APresetGoesInAndOutOfTheNote) {
    struct Case {
        QString note, preset, after;
    };
    // The fifth row mixes all four separators and drops the empty pieces. The sixth keeps "No
    // onion please" and appends, because a request must equal the preset as a whole to be taken
    // out. The last removes the first "Jain" and leaves the later "jain".
    const QList<Case> cases = {
        {"Less oil, no cream", "Extra spicy", "Less oil \u00b7 no cream \u00b7 Extra spicy"},
        {"", "Jain", "Jain"},
        {"Jain", "Jain", ""},
        {"no onion", "No onion", ""},
        {" a | b \u2022 c\u00b7d ,, ", "Jain", "a \u00b7 b \u00b7 c \u00b7 d \u00b7 Jain"},
        {"No onion please", "No onion", "No onion please \u00b7 No onion"},
        {"Jain, Less oil, jain", "Jain", "Less oil \u00b7 jain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KitchenNoteRules::togglePreset(c.note, c.preset), c.after) << c.note.toStdString();
    }
    EXPECT_TRUE(KitchenNoteRules::presetShown("no onion", "No onion"));
    // Shown as chosen although togglePreset() would append here: showing looks for a substring,
    // removing for a whole request.
    EXPECT_TRUE(KitchenNoteRules::presetShown("No onion please", "No onion"));
    EXPECT_FALSE(KitchenNoteRules::presetShown("Less oil", "No onion"));
}

TEST(KitchenNoteRulesTest, QuantityStaysWithinRangeAndTheButtonFollowsTheMode) {
    EXPECT_EQ(KitchenNoteRules::steppedQty(98, 1), 99);
    EXPECT_EQ(KitchenNoteRules::steppedQty(99, 1), 99);
    EXPECT_EQ(KitchenNoteRules::steppedQty(1, -1), 1);
    EXPECT_EQ(KitchenNoteRules::steppedQty(150, 1), 99);
    // 149 is still above the limit, so stepping down also lands on 99.
    EXPECT_EQ(KitchenNoteRules::steppedQty(150, -1), 99);

    EXPECT_EQ(KitchenNoteRules::submitLabel(KitchenNoteMode::edit, 2, ""), QStringLiteral("Save note"));
    EXPECT_EQ(KitchenNoteRules::submitLabel(KitchenNoteMode::add, 3, "Jain"), QStringLiteral("Add \u00d73 with note"));
    // Spaces alone count as no note.
    EXPECT_EQ(KitchenNoteRules::submitLabel(KitchenNoteMode::add, 3, "   "), QStringLiteral("Add \u00d73"));
}

}  // namespace
}  // namespace morvane
