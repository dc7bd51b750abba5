/*
 * Holds readBoundedJson to its two limits, nesting depth and memory for values, and to the fault
 * it names for a refused text. Two tests each run a table of texts, one through the overload
 * without a budget and one through the overload with it; in both, an empty fault means that the
 * text must be read. The other tests write a parsed document back out to compare it with its
 * source, and check the words for each fault.
 */
#include "core/utils/bounded_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace morvane {
namespace {

// Wraps `inner` in `depth` lists, so nested(2) is [[1]]. The number inside adds no level, which is
// why nested(64) still sits at the bound. `depth` must not be negative, as the cast would turn it
// into a huge length.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// An object adds one level like a list: 63 lists inside one make 64 and pass, 64 make 65 and are
// refused. The unclosed nest is both cut short and too deep, and must be reported as too deep.
TEST(BoundedJson, ReadsUpToTheBoundAndRefusesOneLevelMore) {
    const struct {
        const char* name;
        std::string text;
        std::optional<JsonReadFault> fault;
    } cases[] = {
        {"at the bound", nested(kMaxJsonDepth), std::nullopt},
        {"one past it", nested(kMaxJsonDepth + 1), JsonReadFault::tooDeep},
        {"objects count as lists do", "{\"a\":" + nested(kMaxJsonDepth - 1) + "}", std::nullopt},
        {"an object one past", "{\"a\":" + nested(kMaxJsonDepth) + "}", JsonReadFault::tooDeep},
        // Brackets inside a text are no nesting, nor is an escaped quote the end of the text.
        {"brackets in a text", "{\"a\":\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"}",
         std::nullopt},
        {"a quote escaped before the brackets", "[\"\\\"\"," + nested(kMaxJsonDepth) + "]", JsonReadFault::tooDeep},
        {"an unclosed nest past the bound", std::string(100'000, '['), JsonReadFault::tooDeep},
        {"not JSON", "<html>Bad gateway</html>", JsonReadFault::notJson},
        {"cut short", "{\"ok\": tr", JsonReadFault::notJson},
        {"empty", "", JsonReadFault::notJson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readBoundedJson(std::string_view(c.text));
        if (c.fault) {
            // Has to stop the test here, since error() may be read only when there is no value.
            ASSERT_FALSE(read.has_value());
            EXPECT_EQ(read.error(), *c.fault);
        } else {
            EXPECT_TRUE(read.has_value());
        }
    }
}

TEST(BoundedJson, AReadDocumentKeepsItsOrderAndItsRealNumbers) {
    const auto read = readBoundedJson(QByteArray(R"({"z":2.0,"a":[1,{"b":null}]})"));
    ASSERT_TRUE(read.has_value());
    // Plain nlohmann::json would sort "a" before "z"; ordered_json writes the keys as they came.
    EXPECT_EQ(read->dump(), R"({"z":2.0,"a":[1,{"b":null}]})");
}

// The budget counts what the values will take before they are made: a list of a million {} is
// three megabytes of text and sixty of values.
TEST(BoundedJson, AValueBudgetRefusesTheTextWhoseValuesWouldPassIt) {
    // Written exactly as dump() writes it, without spaces and with 500.0, because the loop
    // compares the two. It is 78 bytes long, so the budgets below are 780 and 78.
    const std::string records = R"({"ok":true,"customers":[{"id":"c1","name":"Ravi Kumar","credit_limit":500.0}]})";
    std::string empties = "[";
    for (int i = 0; i < 1'000'000; ++i) empties += "{},";
    // The last {} has no comma after it, which would make the text invalid. The text is 3,000,004
    // bytes for 1,000,001 objects.
    empties += "{}]";
    const struct {
        const char* name;
        std::string text;
        std::size_t budget;
        std::optional<JsonReadFault> fault;
    } cases[] = {
        {"records within ten times their text", records, 10 * records.size(), std::nullopt},
        {"the same records within too little", records, records.size(), JsonReadFault::tooLarge},
        {"a million empty records within ten times their text", empties, 10 * empties.size(), JsonReadFault::tooLarge},
        {"cut short within the budget", R"({"ok": tr)", 1 << 20, JsonReadFault::notJson},
        {"too deep whatever the budget", nested(kMaxJsonDepth + 1), 1 << 20, JsonReadFault::tooDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readBoundedJson(std::string_view(c.text), c.budget);
        if (c.fault) {
            ASSERT_FALSE(read.has_value());
            EXPECT_EQ(read.error(), *c.fault);
        } else {
            ASSERT_TRUE(read.has_value());
            // Fits the table's one accepted row; another accepted text would need its own expected
            // output.
            EXPECT_EQ(read->dump(), records);
        }
    }
}

TEST(BoundedJson, TheRefusalSaysWhy) {
    // The 64 is written out here, so a change of kMaxJsonDepth has to be matched in this text.
    EXPECT_EQ(jsonReadFaultText(JsonReadFault::tooDeep), "nests deeper than 64 levels");
    EXPECT_EQ(jsonReadFaultText(JsonReadFault::notJson), "is not JSON");
    EXPECT_EQ(jsonReadFaultText(JsonReadFault::tooLarge), "is too large to read");
}

}  // namespace
}  // namespace morvane
