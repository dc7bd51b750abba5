// The stored text of recipe documents against the dump that wrote it before: other counters and
// older versions read these texts, and the recipe index keys its checks on them.
#include "features/recipe/data/recipe_doc_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// A consumption of a dish as a sale stores it, keys in the order the store writes them.
Json saleConsumption() {
    Json items = Json::array();
    for (int i = 0; i < 3; ++i)
        items.push_back({{"ingredientId", "ing-" + std::to_string(i)},
                         {"qty", 0.125 * (i + 1)},
                         {"uom", "kg"},
                         {"cost", 12.5},
                         {"batch", nullptr}});
    return {{"kind", "consumption"},
            {"id", "c-1"},
            {"sourceType", "SALE"},
            {"menuItemName", "Masala Dosa"},
            {"qty", 2.0},
            {"updatedAtMs", 1766716800000LL},
            {"posted", true},
            {"items", items},
            {"snapshot", {{"version", 3u}, {"lines", Json::array()}, {"notes", Json::object()}}}};
}

TEST(RecipeDocText, DocumentsComeOutAsTheirDumpWritesThem) {
    const struct {
        const char* name;
        Json doc;
    } cases[] = {
        {"a sale's consumption", saleConsumption()},
        {"empty object", Json::object()},
        {"empty list", Json::array()},
        {"lists in lists",
         Json::array({Json::array(), Json::array({1, Json::array({2.5})}), Json::object()})},
        {"texts to escape", {{"note", "say \"hi\" \\ tab\tnew\nline\r\f\b \x01\x1f\x7f end"}}},
        {"texts beyond ASCII", {{"menuItemName", "मसाला डोसा ₹80 · 😀"}, {"empty", ""}}},
        {"whole and real numbers",
         Json::array({0.0, -0.0, 45.0, 0.1, 1.005, 1e15, 1e16, 1e20, 1e-7, -7.25,
                      std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                      std::nan(""), std::numeric_limits<double>::infinity()})},
        {"integers at their limits",
         Json::array({std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}, std::int64_t{0},
                      std::numeric_limits<std::uint64_t>::max()})},
        {"names the dump escapes", {{"qu\"ote", 1}, {"back\\slash", 2}, {"नाम", 3}}},
        {"binary data", {{"blob", Json::binary({1, 2, 3})}}},
        {"a plain text", "just a text"},
        {"null", nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(recipeDocText(each.doc), each.doc.dump());
    }
}

// Seeded documents of every kind of value, nested a few deep, with texts mixing plain ASCII,
// characters to escape and characters beyond ASCII, and reals of every size.
Json randomValue(std::mt19937_64& random, int depth) {
    static const std::string kPieces[] = {"a",    "Dosa", " ", "\"", "\\", "\n",
                                          "\x02", "\x7f", "é", "₹",  "😀",  "/"};
    switch (random() % (depth > 3 ? 5 : 7)) {
        case 0: {
            std::string text;
            for (int i = int(random() % 6); i > 0; --i) text += kPieces[random() % std::size(kPieces)];
            return text;
        }
        case 1:
            return std::int64_t(random()) >> (random() % 64);
        case 2:
            return random() >> (random() % 64);
        case 3:
            return std::ldexp(double(random() >> 11), int(random() % 200) - 120) * (random() % 2 ? 1 : -1);
        case 4:
            return random() % 3 == 0 ? Json(nullptr) : Json(random() % 2 == 0);
        case 5: {
            Json list = Json::array();
            for (int i = int(random() % 5); i > 0; --i) list.push_back(randomValue(random, depth + 1));
            return list;
        }
        default: {
            Json object = Json::object();
            for (int i = int(random() % 5); i > 0; --i)
                object["k" + std::to_string(random() % 100)] = randomValue(random, depth + 1);
            return object;
        }
    }
}

TEST(RecipeDocText, SeededDocumentsOfEveryKindComeOutAsTheirDumpWritesThem) {
    const unsigned seed = 20261226;
    std::mt19937_64 random(seed);
    for (int i = 0; i < 3000; ++i) {
        const Json doc = randomValue(random, 0);
        ASSERT_EQ(recipeDocText(doc), doc.dump()) << "seed " << seed << ", document " << i;
    }
}

// A text that is not UTF-8 is refused as the dump refuses it, not stored as it stands.
TEST(RecipeDocText, ATextThatIsNotUtf8IsRefusedAsTheDumpRefusesIt) {
    const std::string broken[] = {"\xc3",         "\xc0\xaf",         "\xe0\x80\xaf",
                                  "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80",
                                  "ok \xff",      "\xe2\x82"};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        const Json doc = {{"name", text}};
        EXPECT_THROW(doc.dump(), Json::type_error);
        EXPECT_THROW(recipeDocText(doc), Json::type_error);
    }
}

}  // namespace
}  // namespace morvane
