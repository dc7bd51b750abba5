// The lenient readers of the recipe documents' keys: the key of that name whatever the keys
// beside it, null as absent, and no key at all in anything but an object.
#include "features/recipe/domain/recipe_json_fields.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(RecipeJsonFields, EachKeyIsReadByItsWholeNameAmongKeysOfItsLengthAndLonger) {
    // "qty" among keys that share its length or begin with it.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(
        R"({"qtyUnit":"g","unt":"kg","qty":2.5,"qt":7,"id":12,"note":null,"done":true,"name":"Paneer"})");
    struct Case {
        const char* key;
        const char* text;
        double real;
    };
    const Case cases[] = {
        {"qty", "2.5", 2.5}, {"qt", "7", 7},         {"unt", "kg", -1},  {"qtyUnit", "g", -1},
        {"id", "12", 12},    {"note", "none", -1},   {"absent", "none", -1}, {"", "none", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(recipe_json::text(doc, c.key, QStringLiteral("none")), QString::fromUtf8(c.text));
        EXPECT_EQ(recipe_json::real(doc, c.key, -1), c.real);
    }
    EXPECT_EQ(recipe_json::whole(doc, "id", -1), 12);
    EXPECT_EQ(recipe_json::whole(doc, "note", -1), -1);
    EXPECT_TRUE(recipe_json::flag(doc, "done"));
    EXPECT_FALSE(recipe_json::flag(doc, "name"));
}

TEST(RecipeJsonFields, AnythingButAnObjectHoldsNoKey) {
    for (const char* text : {R"(["qty", 2])", "2", R"("qty")", "null"}) {
        SCOPED_TRACE(text);
        const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
        EXPECT_EQ(recipe_json::text(doc, "qty", QStringLiteral("none")), QStringLiteral("none"));
        EXPECT_EQ(recipe_json::real(doc, "qty", -1), -1);
        EXPECT_FALSE(recipe_json::flag(doc, "qty"));
    }
}

}  // namespace
}  // namespace morvane
