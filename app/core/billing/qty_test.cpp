// Quantities by unit: which units take decimals, rounding, typed text and the shown forms.
#include "core/billing/qty.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(Qty, OnlyMetricWeightAndVolumeNamesTakeThreeDecimals) {
    for (const char* unit : {"kg", " KG ", "g", "gm", "grams", "ltr", "L", "litre", "liter", "ml", "Millilitres"}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(Qty::decimalsFor(QString::fromUtf8(unit)), 3);
        EXPECT_TRUE(Qty::allowsDecimal(QString::fromUtf8(unit)));
    }
    // Plurals outside the list are counted units, however much they look like weights.
    for (const char* unit : {"", "pcs", "kgs", "litres", "liters", "box", "dozen"}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(Qty::decimalsFor(QString::fromUtf8(unit)), 0);
    }
    EXPECT_EQ(Qty::step(QStringLiteral("ml")), 0.001);
    EXPECT_EQ(Qty::step(QStringLiteral("box")), 1);
}

TEST(Qty, RoundsHalvesAwayFromZeroForTheUnit) {
    struct Case {
        const char* unit;
        double quantity;
        double rounded;
    };
    const Case cases[] = {
        {"pcs", 2.5, 3},      {"pcs", 2.49, 2},    {"pcs", -2.5, -3},   {"kg", 1.2346, 1.235},
        {"kg", 0.0004, 0},    {"kg", 0.0005, 0.001},
        // 1.0005 is stored just below; scaled by 1000 first, it still rounds up as typed.
        {"kg", 1.0005, 1.001},
        // Scaling 1e308 by 1000 overflows; the value is kept rather than becoming infinite.
        {"kg", 1e308, 1e308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.quantity));
        EXPECT_DOUBLE_EQ(Qty::round(QString::fromUtf8(c.unit), c.quantity), c.rounded);
    }
}

TEST(Qty, ParsesTypedTextOrGivesZero) {
    struct Case {
        const char* text;
        const char* unit;
        double quantity;
    };
    const Case cases[] = {
        {"1,200", "pcs", 1200}, {"1,250.5", "kg", 1250.5}, {" 0.75 ", "ml", 0.75}, {"2.5", "pcs", 3},
        {"0.2504", "kg", 0.25}, {"abc", "kg", 0},          {"", "pcs", 0},         {"nan", "pcs", 0},
        // Finite but beyond anything a counter sells: refused, so no total becomes infinite.
        {"1e308", "pcs", 0},    {"1000001", "pcs", 0},     {"1000000", "pcs", 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Qty::parse(QString::fromUtf8(c.text), QString::fromUtf8(c.unit)), c.quantity);
    }
}

TEST(Qty, FormatsWithoutTrailingZerosAndKeepsAFractionOfACountedUnit) {
    struct Case {
        double quantity;
        const char* unit;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "pcs", "3"},  {2.5, "pcs", "2.5"}, {2.0004, "pcs", "2"}, {2.0006, "pcs", "2.001"},
        {1.1, "kg", "1.1"}, {1.0, "kg", "1"},    {1.25, "kg", "1.25"}, {0.0004, "kg", "0"},
        {-0.0004, "kg", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Qty::format(c.quantity, QString::fromUtf8(c.unit)), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(Qty::format(2.5), QStringLiteral("2.5"));
}

TEST(Qty, PrintsTheUnitAsWrittenExceptForPieces) {
    EXPECT_EQ(Qty::formatWithUnit(QStringLiteral("PCS"), 4), QStringLiteral("4"));
    EXPECT_EQ(Qty::formatWithUnit(QString(), 4), QStringLiteral("4"));
    EXPECT_EQ(Qty::formatWithUnit(QStringLiteral(" Kg "), 1.5), QStringLiteral("1.5 Kg"));
    EXPECT_EQ(Qty::formatWithUnit(QStringLiteral("Box"), 3), QStringLiteral("3 Box"));
}

}  // namespace
}  // namespace morvane
