// The index fields read from a document's text: only the top level counts, and anything the quick
// read cannot vouch for goes to the full decode.
#include "features/recipe/data/recipe_doc_peek.h"

#include <gtest/gtest.h>

#include "features/recipe/domain/recipe_json_fields.h"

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

// A decoded document's fields are its texts as stored, and any other value in the text form the
// recipe screens read it in: a number, a flag, null or a missing field, in a document or not one.
TEST(RecipeDocPeekTest, ADecodedDocumentsFieldsAreItsTextsAndOtherValuesInTheirTextForm) {
    using Json = nlohmann::ordered_json;
    const struct {
        const char* name;
        Json doc;
    } cases[] = {
        {"texts", {{"kind", "consumption"}, {"sourceId", "INV-7"}, {"clientTransactionId", "SALE:INV-7:d1:0:1"},
                   {"recipeId", "मसाला"}, {"updatedAtMs", 1766716800000LL}}},
        {"other values", {{"kind", 7}, {"sourceId", 2.5}, {"clientTransactionId", true}, {"recipeId", nullptr}}},
        {"a text after another field of its length", {{"kinD", "x"}, {"kind", "batch"}, {"recipeID", 1}}},
        {"nothing", Json::object()},
        {"not an object", Json::array({"kind", "recipe"})},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const RecipeDocIndexFields fields = recipeDocIndexFieldsOf(each.doc);
        EXPECT_EQ(fields.kind, recipe_json::text(each.doc, "kind").toStdString());
        EXPECT_EQ(fields.sourceId, recipe_json::text(each.doc, "sourceId").toStdString());
        EXPECT_EQ(fields.clientTransactionId, recipe_json::text(each.doc, "clientTransactionId").toStdString());
        EXPECT_EQ(fields.recipeId, recipe_json::text(each.doc, "recipeId").toStdString());
        EXPECT_EQ(fields.updatedAtMs, recipe_json::whole(each.doc, "updatedAtMs"));
    }
}

}  // namespace
}  // namespace morvane
