// The fast-entry line and the order-entry forms it tries first.
#include "features/billing/domain/fast_entry_input.h"

#include <gtest/gtest.h>

#include "features/restaurant/domain/order_entry_parser.h"

namespace morvane {
namespace {

// Lines the order-entry parser gives back unchanged, such as "2chai" and "chai 2", go on to the
// patterns of parseFastEntry; "2xl" is taken by the parser before the glued form is tried. Counts
// are held within 1 to 999, so "0chai" gives 1 and "1500 chai" gives 999.
TEST(FastEntryInput, ReadsCountAndNameInEveryForm) {
    struct Case {
        const char* text;
        int quantity;
        const char* name;
        bool loneDigit;
    };
    const Case cases[] = {
        {"", 1, "", false},
        {"   ", 1, "", false},
        {"2 chai", 2, "chai", false},
        {"chai x2", 2, "chai", false},
        {"chai X 2", 2, "chai", false},
        {"2 × dosa", 2, "dosa", false},
        {"2chai", 2, "chai", false},
        {"chai 2", 2, "chai", false},
        {" masala dosa 3 ", 3, "masala dosa", false},
        {"2*101", 2, "101", false},
        {"101", 1, "101", false},
        {"masala dosa", 1, "masala dosa", false},
        {"5", 1, "5", true},
        {"12", 1, "12", false},
        {"2 5", 2, "5", false},
        {"0chai", 1, "chai", false},
        {"chai 0", 1, "chai", false},
        {"1500 chai", 999, "chai", false},
        {"99999999999999999999chai", 1, "chai", false},  // too long for a count: 1
        {"chai 99999999999999999999", 1, "chai 99999999999999999999", false},
        {"2c", 1, "2c", false},   // a code: a glued name needs two characters
        {"2xl", 2, "l", false},   // the letter x reads as the separator
        {"-5 3", 1, "-5 3", false},  // a number is no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Read as UTF-8 because the "×" in one case takes more than one byte.
        const FastEntryInput input = parseFastEntry(QString::fromUtf8(c.text));
        EXPECT_EQ(input.quantity, c.quantity);
        EXPECT_EQ(input.name, QString::fromUtf8(c.name));
        // "2 5" also ends with the name "5", but its count of 2 keeps it from being a lone digit;
        // "12" fails on its length.
        EXPECT_EQ(input.isLoneDigit(), c.loneDigit);
    }
}

// Pins the parser on its own. The last two cases matter to parseFastEntry, which takes a text
// equal to its input as a sign that no order-entry form matched and then tries its own. If the
// parser began to read "chai 2" itself, that fallback would no longer be reached for it.
TEST(OrderEntryParser, TriesCountFirstThenCountLastThenCountAndBlanks) {
    struct Case {
        const char* text;
        OrderEntry entry;
    };
    const Case cases[] = {
        {"", {1, ""}},
        {"3 x paneer tikka", {3, "paneer tikka"}},
        {"paneer tikka*4", {4, "paneer tikka"}},
        {"2 masala dosa", {2, "masala dosa"}},
        {"0 x tea", {1, "tea"}},
        {"2000 tea", {999, "tea"}},
        {"chai 2", {1, "chai 2"}},
        {"2chai", {1, "2chai"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrderEntryParser::parse(QString::fromUtf8(c.text)), c.entry);
    }
}

}  // namespace
}  // namespace morvane
