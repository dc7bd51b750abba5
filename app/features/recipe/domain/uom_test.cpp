// Units of measure: canonical words, families, conversion and the shared rounding.
#include "features/recipe/domain/uom.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvane {
namespace {

TEST(Uom, CanonicalWordsAndFamilies) {
    struct Case {
        const char* unit;
        const char* canonical;
        std::optional<QString> family;
    };
    // A non-ASCII unit takes the lower-casing path: the Kelvin sign becomes "k" and so matches
    // "kg". The capital É lowers too, but "kiloé" is no alias and stays as its own word. "kilos"
    // shows that a near miss is not matched by its beginning.
    const Case cases[] = {
        {" KGS ", "kg", QStringLiteral("weight")}, {"Ltr", "litre", QStringLiteral("volume")},
        {"L", "litre", QStringLiteral("volume")},  {"Nos", "pcs", QStringLiteral("count")},
        {"unit", "pcs", QStringLiteral("count")},  {"Dozen", "dozen", QStringLiteral("count")},
        {"gm", "g", QStringLiteral("weight")},     {"milligrams", "mg", QStringLiteral("weight")},
        {"pack", "packet", std::nullopt},          {"packet", "packet", std::nullopt},
        {"Cup", "cup", std::nullopt},              {"", "", std::nullopt},
        {"kilos", "kilos", std::nullopt},          {"grams ", "g", QStringLiteral("weight")},
        {"\u212Ag", "kg", QStringLiteral("weight")}, {" Kilo\u00c9 ", "kilo\u00e9", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString unit = QString::fromUtf8(c.unit);
        EXPECT_EQ(Uom::canon(unit), QString::fromUtf8(c.canonical)) << c.unit;
        EXPECT_EQ(Uom::familyOf(unit), c.family) << c.unit;
    }
}

// Exact comparison works for these values because the table multiplies first and divides after:
// 500 mg is 500 * 1 / 1000, which is 0.5 without error.
TEST(Uom, ToBaseAndConvert) {
    EXPECT_EQ(Uom::toBase(QStringLiteral("kg"), 2), 2000.0);
    EXPECT_EQ(Uom::toBase(QStringLiteral("mg"), 500), 0.5);
    EXPECT_EQ(Uom::toBase(QStringLiteral("dz"), 2), 24.0);
    EXPECT_EQ(Uom::toBase(QStringLiteral("box"), 1), std::nullopt);

    struct Case {
        const char* from;
        const char* to;
        double quantity;
        std::optional<double> result;
    };
    // Packet units convert only to themselves: "pkt" and "packet" share a row, so 3 stays 3, while
    // bottle and box have different rows and no family to scale within. Two "cup" spellings match
    // as unknown words with equal canonical text, but "cup" to "g" has a row on one side only and
    // gives none.
    const Case cases[] = {
        {"g", "kg", 500, 0.5},          {"ml", "litre", 250, 0.25},  {"pcs", "dozen", 6, 0.5},
        {"dozen", "pcs", 2, 24},        {"mg", "g", 1500, 1.5},      {"Kgs", "grams", 1.25, 1250},
        {"g", "ml", 100, std::nullopt}, {"cup", "g", 2, std::nullopt}, {"cup", "Cup", 2, 2},
        {"bottle", "box", 1, std::nullopt}, {"pkt", "packet", 3, 3}, {"portion", "pcs", 1, std::nullopt},
        // Trimmed and lower-cased as the canonical words are, beyond ASCII too: a no-break space
        // trims, the Kelvin sign lower-cases to "k".
        {"\u00a0KG\u00a0", "g", 2, 2000}, {"\u212Ag", "gm", 1, 1000},  {"kilos", " KILOS", 3, 3},
        {"kilos", "kg", 1, std::nullopt},  {"", "", 4, 4},              {"gramsx", "g", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Uom::convert(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.quantity), c.result)
            << c.quantity << " " << c.from << " to " << c.to;
    }
}

TEST(Uom, RoundsQuantitiesAndMoneyHalfAwayFromZero) {
    struct Case {
        double value;
        double rounded;
    };
    // 0.00000005 is under the zero threshold of 1e-7 and gives 0 at once. 0.0000015 is above it,
    // scales to 1.5 and rounds to 2 millionths, with the negative value mirrored.
    const Case quantities[] = {
        {0.1 + 0.2, 0.3},      {1.0 / 3.0, 0.333333},   {2.0 / 3.0, 0.666667}, {0.00000005, 0.0},
        {-0.00000005, 0.0},    {0.0000015, 0.000002},   {-0.0000015, -0.000002}, {2.5, 2.5},
    };
    for (const Case& c : quantities) EXPECT_EQ(Uom::roundQty(c.value), c.rounded) << c.value;

    // 0.125 scales to exactly 12.5 and rounds up to 13, while 1.005 has no exact double, scales to
    // just under 100.5 and so rounds down to 1.0.
    const Case money[] = {
        {0.125, 0.13}, {-0.125, -0.13}, {1.005, 1.0}, {10.0 / 3.0, 3.33}, {27.5 * 0.11, 3.03}, {0.004, 0.0},
    };
    for (const Case& c : money) EXPECT_EQ(UomQty::money(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace morvane
