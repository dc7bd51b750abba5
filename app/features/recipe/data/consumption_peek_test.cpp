// The consumption fields read from a document's text: the same as the decoded document gives, or
// nothing, so that the parser decides whatever the quick read cannot vouch for.
#include "features/recipe/data/consumption_peek.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ConsumptionPeekTest, ReadsWhatTheDecodedDocumentGivesOrLeavesItToTheParser) {
    struct Case {
        const char* name;
        const char* text;
        // Whether the quick read must give an answer; false means it must leave the text to the
        // parser.
        bool scanned;
    };
    // The two whole numbers in "numbers in every form" lie one past the 64-bit limits, 2^64 and
    // -2^63 - 1, so both readers must fall back to a double. A kind of 7 is still an answer: the
    // document is simply no consumption, and its items are dropped. In "01" the number ends after
    // the 0, and the 1 left over breaks the walk.
    const Case cases[] = {
        {"a sale", R"({"id":"c1","kind":"consumption","sourceType":"SALE","items":[{"ingredientId":"ing-01","qty":20.0,"unit":"g","unitCost":0.2,"cost":4.0}],"snapshot":[{"ingredientId":"ing-01","quantity":20.0}]})", true},
        {"a reversal, its items before its kind", R"({"items":[{"ingredientId":"paneer","qty":0.4,"unit":"kg","cost":80}],"sourceType":"SALE_REVERSAL","kind":"consumption"})", true},
        {"an audit entry", R"({"kind":"audit","id":"a1","detail":"SALE:INV-1:P1:0.000:1.000","items":[{"qty":1}]})", true},
        {"no kind", R"({"items":[{"qty":1}]})", true},
        {"a kind that is no text", R"({"kind":7,"items":[{"qty":1}]})", true},
        {"items that are no list", R"({"kind":"consumption","items":{"qty":1}})", true},
        {"entries that are no maps", R"({"kind":"consumption","items":[1,"x",null,[2],{"ingredientId":"a","qty":1}]})", true},
        {"the last of a key given twice", R"({"kind":"audit","kind":"consumption","items":[{"qty":1,"qty":2}]})", true},
        {"numbers in every form", R"({"kind":"consumption","items":[{"qty":-0,"cost":1e2,"unitCost":-1.5E-3},{"qty":18446744073709551616,"cost":-9223372036854775809},{"qty":"5","cost":true,"unit":null}]})", true},
        {"blanks", " { \"kind\" : \"consumption\" , \"items\" : [ { \"qty\" : 3 } , { } ] } ", true},
        {"an escaped kind", R"({"kind":"consumptio\u006e","items":[{"qty":1}]})", false},
        {"an id that is a number", R"({"kind":"consumption","items":[{"ingredientId":12,"qty":1}]})", false},
        {"a number out of range", R"({"kind":"consumption","items":[{"qty":1e999}]})", false},
        {"a malformed number", R"({"kind":"consumption","items":[{"qty":01}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ConsumptionPeek> scanned = peekConsumption(c.text);
        EXPECT_EQ(scanned.has_value(), c.scanned);
        // The parser runs only for texts the quick read accepted: it throws on some of the others,
        // such as 01 and 1e999.
        if (scanned) {
            EXPECT_EQ(*scanned, consumptionOf(nlohmann::ordered_json::parse(c.text)));
        }
    }
    // Spelled out by hand, because the comparison above would also pass if both readers were wrong
    // in the same way, for example by both returning no items.
    EXPECT_EQ(peekConsumption(R"({"kind":"consumption","sourceType":"SALE_REVERSAL","items":[{"ingredientId":"a","qty":2,"unit":"kg","cost":5}]})"),
              (ConsumptionPeek{.consumption = true, .reversal = true,
                               .items = {{.ingredientId = "a", .qty = 2, .unit = "kg", .cost = 5}}}));
}

}  // namespace
}  // namespace morvane
