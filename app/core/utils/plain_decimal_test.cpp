// Money and quantity fields take plain decimals only: an exponent, "NaN" or "Infinity" would
// otherwise read as a figure no bill can carry.
#include "core/utils/plain_decimal.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Each text is read under both sets of rules. "5000000" passes as money but is beyond the quantity
// limit, and "2000000000" is beyond both. "1E3" would be a modest 1000, so it is its form that
// gets it refused, not its size.
TEST(PlainDecimal, OnlyPlainDecimalsWithinTheFieldsSizeAreNumbers) {
    struct Case {
        const char* text;
        std::optional<double> money;
        std::optional<double> quantity;
    };
    const Case cases[] = {
        {"12.5", 12.5, 12.5},        {" 430 ", 430, 430},         {".5", 0.5, 0.5},
        {"12.", 12, 12},             {"-3", -3, -3},              {"1,250.50", 1250.5, 1250.5},
        {"1e308", {}, {}},           {"1E3", {}, {}},             {"NaN", {}, {}},
        {"nan", {}, {}},             {"Infinity", {}, {}},        {"inf", {}, {}},
        {"0x10", {}, {}},            {"1.2.3", {}, {}},           {"", {}, {}},
        {".", {}, {}},               {"₹50", {}, {}},             {"5000000", 5000000, {}},
        {"2000000000", {}, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parsePlainDecimal(QString::fromUtf8(row.text), moneyEntry()), row.money);
        EXPECT_EQ(parsePlainDecimal(QString::fromUtf8(row.text), quantityEntry()), row.quantity);
    }
    // Rules written out by hand leave dropCommas at false, so the comma stays in the text and
    // fails the pattern; 1250 would be well within the size given here.
    EXPECT_EQ(parsePlainDecimal(QStringLiteral("1,250"), {.maxMagnitude = 1e9}), std::nullopt)
        << "commas are dropped only where the field says so";
}

}  // namespace
}  // namespace morvane
