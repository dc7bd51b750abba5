// The index fields read from a document's text: only the top level counts, and anything the quick
// read cannot vouch for goes to the full decode.
#include "features/recipe/data/recipe_doc_peek.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(RecipeDocPeekTest, TopLevelTextsAreReadAndAnythingIrregularIsLeftToTheFullDecode) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<RecipeDocIndexFields> fields;
    };
    const Case cases[] = {
        {"a sale", R"({"id":"c1","kind":"consumption","sourceId":"B1","clientTransactionId":"SALE:B1:P7:0.000:2.000","recipeId":"r1","menuQty":2.0,"updatedAtMs": 1765958400123})",
         RecipeDocIndexFields{"consumption", "B1", "SALE:B1:P7:0.000:2.000", "r1", 1765958400123}},
        {"nested look-alikes skipped", R"( {"items":[{"kind":"x","note":"a } ] \" {"}],"kind":"audit","n":null,"ok":true} )",
         RecipeDocIndexFields{"audit", "", "", ""}},
        {"an empty object", "{}", RecipeDocIndexFields{}},
        {"an escaped bill", R"({"kind":"consumption","sourceId":"B\"1"})", std::nullopt},
        {"a number for a bill", R"({"kind":"consumption","sourceId":12})", std::nullopt},
        {"a time with a fraction", R"({"kind":"audit","updatedAtMs":1765958400123.5})", std::nullopt},
        {"a time as text", R"({"kind":"audit","updatedAtMs":"1765958400123"})", std::nullopt},
        {"cut short", R"({"kind":"consumption","items":[{"a":1})", std::nullopt},
        {"no object", "[1,2]", std::nullopt},
        {"trailing bytes", R"({"kind":"audit"}x)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RecipeDocIndexFields> read = peekRecipeDocIndexFields(c.text);
        ASSERT_EQ(read.has_value(), c.fields.has_value());
        if (!read) continue;
        EXPECT_EQ(read->kind, c.fields->kind);
        EXPECT_EQ(read->sourceId, c.fields->sourceId);
        EXPECT_EQ(read->clientTransactionId, c.fields->clientTransactionId);
        EXPECT_EQ(read->recipeId, c.fields->recipeId);
        EXPECT_EQ(read->updatedAtMs, c.fields->updatedAtMs);
    }
}

}  // namespace
}  // namespace morvane
