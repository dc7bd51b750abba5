// The JSON map of purchase lines: its fixed form and the lenient reading of older or odd maps.
#include "features/purchase/domain/purchase_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Built without a zone, so this is midnight in local time, which is what the zoneless texts below
// must read back to.
const QDateTime kMarch31(QDate(2027, 3, 31), QTime(0, 0));

// Sets each field except tax, so the map holds no tax keys; the milliseconds and the 0.1 would
// show a loss of precision in the written text.
PurchaseLine fullLine() {
    return PurchaseLine{.productId = "p1",
                        .name = "Basmati 5 kg",
                        .qty = 40.0,
                        .unitCost = 312.5,
                        .batchNo = "B-7",
                        .expiry = kMarch31,
                        .manufactured = QDateTime(QDate(2026, 9, 1), QTime(14, 5, 6, 789)),
                        .sellingPrice = 399,
                        .mrp = 0.1};
}

TEST(PurchaseLine, MapHasAllNineKeysInOrderWithWholeNumbersKeptAsReals) {
    // Comparing the dumped text checks key order as well as values, since ordered_json keeps
    // insertion order; 40.0 appears only when the number is stored as a double, as an integer
    // would print as 40.
    EXPECT_EQ(fullLine().toMap().dump(),
              R"({"productId":"p1","name":"Basmati 5 kg","qty":40.0,"unitCost":312.5,"batchNo":"B-7",)"
              R"("expiry":"2027-03-31T00:00:00.000","manufactured":"2026-09-01T14:05:06.789",)"
              R"("sellingPrice":399.0,"mrp":0.1})");
    EXPECT_EQ(PurchaseLine{}.toMap().dump(),
              R"({"productId":"","name":"","qty":0.0,"unitCost":0.0,"batchNo":"","expiry":null,)"
              R"("manufactured":null,"sellingPrice":0.0,"mrp":0.0})");
}

TEST(PurchaseLine, MapReadsBackToTheSameLine) {
    for (const PurchaseLine& line : {fullLine(), PurchaseLine{}}) {
        // Going through text and back, not just the Json object, covers number printing and
        // parsing too.
        EXPECT_EQ(PurchaseLine::fromMap(Json::parse(line.toMap().dump())), line);
    }
}

TEST(PurchaseLine, ReadingIsLenientAboutMissingValuesAndStrictAboutKinds) {
    struct Case {
        const char* name;
        const char* json;
        std::optional<PurchaseLine> expected;
    };
    // An expected PurchaseLine{} means the odd value fell back to its default, while std::nullopt
    // means the whole line was refused.
    const Case kCases[] = {
        {"only some keys, integer quantity", R"({"productId":"p1","qty":2})",
         PurchaseLine{.productId = "p1", .qty = 2}},
        {"nulls take the defaults", R"({"name":null,"qty":null,"expiry":null})", PurchaseLine{}},
        {"a date alone is local midnight", R"({"expiry":"2027-03-31"})", PurchaseLine{.expiry = kMarch31}},
        {"empty or unreadable date text is no date", R"({"expiry":"","manufactured":"soon"})",
         PurchaseLine{}},
        {"unknown keys are ignored", R"({"mrp":12,"colour":"red"})", PurchaseLine{.mrp = 12}},
        {"a quantity as text is refused", R"({"qty":"2"})", std::nullopt},
        {"a name as a number is refused", R"({"name":5})", std::nullopt},
        {"a date as a number is refused", R"({"expiry":20270331})", std::nullopt},
        {"a quantity as yes/no is refused", R"({"qty":true})", std::nullopt},
        {"a list is no line", R"([1])", std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PurchaseLine::fromMap(Json::parse(c.json)), c.expected);
    }
}

TEST(PurchaseLine, ADateWithAZoneReadsAsTheSameInstantInLocalTime) {
    const auto line = PurchaseLine::fromMap(Json::parse(R"({"expiry":"2027-03-31T00:00:00Z"})"));
    ASSERT_TRUE(line && line->expiry);
    // The Z marks UTC, so at UTC+5:30 the result would show 05:30 on 31 March while its instant
    // stays the same.
    EXPECT_EQ(line->expiry->toMSecsSinceEpoch(),
              QDateTime(QDate(2027, 3, 31), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    // Equal instants alone would also pass for a value left in UTC, so the time spec is checked
    // separately.
    EXPECT_EQ(line->expiry->timeSpec(), Qt::LocalTime);
}

}  // namespace
}  // namespace morvane
