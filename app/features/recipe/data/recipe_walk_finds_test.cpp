// The recipe index making's first walk: each document's text is looked at quickly where this
// store's own compact form lets it, and wholly where anything could mislead the quick look, so
// that a held document or a bill's consumption is never missed.
#include "features/recipe/data/recipe_walk_finds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvane {
namespace {

TEST(RecipeWalkFindsTest, FindsTheHeldDocumentsAndEachBillsConsumptionWhateverTheTextLooksLike) {
    struct Case {
        const char* name;
        const char* text;
        bool held = false;
        const char* bill = nullptr;  // the bill under which the document's place must be listed
        std::int64_t updatedAtMs = 0;
    };
    const Case cases[] = {
        {"a sale as this store writes it",
         R"({"id":"c1","sourceType":"SALE","sourceId":"INV/26-27/0029","items":[{"ingredientId":"i1","qty":2.0}],"kind":"consumption","updatedAtMs":5})",
         false, "INV/26-27/0029", 5},
        {"a bill's look-alike nested in an item",
         R"({"id":"c2","items":[{"sourceId":"X","updatedAtMs":1}],"sourceId":"B2","kind":"consumption","updatedAtMs":7})",
         false, "B2", 7},
        {"an escaped bill", R"({"id":"c3","kind":"consumption","sourceId":"B\"3"})", false, "B\"3"},
        {"spaces between the fields", R"({"id": "c4", "kind": "consumption", "sourceId": "B4"})", false,
         "B4"},
        {"a recipe", R"({"kind":"recipe","id":"r1","menuItemId":"dish-1","status":"active","updatedAtMs":9})",
         true, nullptr, 9},
        {"a recipe with an audit look-alike nested",
         R"({"id":"r2","log":[{"kind":"audit"}],"kind":"recipe"})", true},
        {"a batch", R"({"id":"b1","kind":"batch","remainingQty":3})", true},
        {"a count", R"({"id":"n1","kind":"count","items":[]})", true},
        {"an audit entry", R"({"kind":"audit","id":"a1","entityId":"c1","updatedAtMs":8})", false, nullptr,
         8},
        {"a time with a fraction", R"({"kind":"audit","id":"a2","updatedAtMs":6.5})"},
        {"no kind", R"({"id":"x1","sourceId":"B9"})"},
        {"a longer name that ends alike",
         R"({"id":"c5","resourceId":"R5","sourceId":"B5","kind":"consumption","reupdatedAtMs":9,"updatedAtMs":3})",
         false, "B5", 3},
    };
    // Read by two walks, as the making's readers read their parts, then joined.
    RecipeWalkFinds finds;
    RecipeWalkFinds other;
    std::int64_t offset = 0;
    for (const Case& c : cases) {
        offset += 100;
        (offset % 200 == 0 ? other : finds)
            .take({.offset = offset, .length = 50}, stowbox::Key(c.name), stowbox::Value(std::string(c.text)));
    }
    finds.join(std::move(other));
    offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const stowbox::KeyPlace place{.offset = offset += 100, .length = 50};
        EXPECT_EQ(finds.held().contains(c.name), c.held);
        if (!c.bill) continue;
        const std::vector<stowbox::KeyPlace> listed = finds.placesOfBill(c.bill);
        EXPECT_TRUE(std::ranges::any_of(
            listed, [&](const stowbox::KeyPlace& at) { return at.offset == place.offset; }));
    }
    EXPECT_EQ(finds.held().size(), 4u);
    // The documents changed at 7 or later, by their own top-level times.
    std::vector<std::int64_t> changed;
    for (const stowbox::KeyPlace& place : finds.placesChangedSince(7)) changed.push_back(place.offset / 100);
    std::ranges::sort(changed);
    EXPECT_EQ(changed, (std::vector<std::int64_t>{2, 5, 9}));
    EXPECT_TRUE(finds.placesOfBill("B9").empty()) << "a document of no kind listed as consumption";
}

}  // namespace
}  // namespace morvane
