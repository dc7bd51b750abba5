// Business types by stored name, their texts, and the clothing shop's route rewrite.
#include "core/business/business_type.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/business/clothing_redirect.h"

namespace morvane {
namespace {

TEST(BusinessType, EveryTypeReadsBackFromItsStoredName) {
    // Walks the enum by number, so it relies on custom being the last value and on there being no
    // gaps; a type added after custom would not be tested.
    for (int i = 0; i <= static_cast<int>(BusinessType::custom); ++i) {
        const auto type = static_cast<BusinessType>(i);
        SCOPED_TRACE(storageName(type).toStdString());
        EXPECT_EQ(businessTypeFromStorage(storageName(type)), type);
    }
    EXPECT_EQ(storageName(BusinessType::cosmetics), "cosmetics");
}

TEST(BusinessType, ANameOfNoTypeReadsAsGeneral) {
    // Matching is exact: a capital letter, a leading space or a number is not corrected but reads
    // as general, just like the empty name.
    for (const char* name : {"", "Grocery", " grocery", "kirana", "12"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(businessTypeFromStorage(QString::fromUtf8(name)), BusinessType::general);
    }
}

// Spot checks on both sides of the enum: texts kept by position would shift for the later types if
// one were inserted or left out. Pharmacy shows that the short and the full label differ.
TEST(BusinessType, TextsFollowThePosition) {
    EXPECT_EQ(label(BusinessType::grocery), "Grocery / Kirana");
    EXPECT_EQ(shortLabel(BusinessType::pharmacy), "Pharmacy");
    EXPECT_EQ(label(BusinessType::pharmacy), "Pharmacy / Medical store");
    EXPECT_EQ(description(BusinessType::custom), "Pick modules yourself in Business Setup");
    EXPECT_EQ(description(BusinessType::hotel), "Rooms, rate card, tables, and kitchen tickets");
}

TEST(ClothingRedirect, OnlyAClothingShopLeavesDiningLocationsForHome) {
    struct Case {
        BusinessType type;
        const char* location;
        std::optional<QString> rewrite;
    };
    // "/tablesx" and "/settings/tokens" share only leading letters with a blocked location, and
    // "/billing/tables" has the word in the wrong place, so all three stay. The last two rows give
    // blocked locations to other types, which keep them.
    const Case cases[] = {
        {BusinessType::clothing, "/tables", "/"},
        {BusinessType::clothing, "/tables/3", "/"},
        {BusinessType::clothing, "/kitchen", "/"},
        {BusinessType::clothing, "/recipes/new/step", "/"},
        {BusinessType::clothing, "/settings/token", "/"},
        {BusinessType::clothing, "/tablesx", std::nullopt},
        {BusinessType::clothing, "/settings", std::nullopt},
        {BusinessType::clothing, "/settings/tokens", std::nullopt},
        {BusinessType::clothing, "/billing/tables", std::nullopt},
        {BusinessType::clothing, "/", std::nullopt},
        {BusinessType::grocery, "/tables", std::nullopt},
        {BusinessType::restaurant, "/kitchen", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(clothingRedirectFor(c.type, QString::fromUtf8(c.location)), c.rewrite);
    }
}

}  // namespace
}  // namespace morvane
