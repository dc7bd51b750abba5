// The kitchen's tickets tallied against a table's bill and its order, item by item.
#include "features/restaurant/domain/kot_tally.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The product serves as id and name alike, so the keys and the expected lines can be read straight
// from the cases.
KotTicketLine sent(const char* product, double quantity, const char* note = "") {
    return {.productId = product, .name = product, .quantity = quantity, .note = note};
}

// Printed unless told otherwise, so a plain ticket counts as live. Passing `cancelled` gives a
// ticket withdrawn whole, which takes nothing back from the others.
KotTicket ticket(QList<KotTicketLine> lines, KotPrintStatus status = KotPrintStatus::printed) {
    return {.lines = std::move(lines), .printStatus = status};
}

// Both marks are needed: `cancelled` keeps it out of the ticket count, and `voidsSent` turns its
// quantities negative.
KotTicket voided(QList<KotTicketLine> lines) {
    return {.lines = std::move(lines), .printStatus = KotPrintStatus::cancelled, .voidsSent = true};
}

// The unit decides the rounding: pieces go to whole numbers, while the cases in kg keep their
// thousandths.
BillLineItem billed(const char* product, double quantity, const char* note = "", const char* unit = "pcs") {
    return {.productId = product, .name = product, .quantity = quantity, .note = note, .unit = unit};
}

TableOrderLine ordered(const char* product, double quantity, const char* note = "") {
    return {.productId = product, .name = product, .quantity = quantity, .note = note};
}

// Gives the braced rows a type, so the cases below can list expected lines with named fields.
QList<KotTallyLine> lines(std::initializer_list<KotTallyLine> list) {
    return list;
}

// Whole lists are compared, so a case fails on a wrong order or note as well as on a wrong
// quantity.
TEST(KotTallyTest, TicketsAgainstTheBill) {
    struct Case {
        const char* name;
        QList<KotTicket> kots;
        QList<BillLineItem> bill;
        QList<KotTallyLine> expected;
        int kotCount;
    };
    // In the void case 3 sent less 2 stopped leaves 1, equal to the bill, and the count is 1
    // because the void ticket is not live. In the cancelled case only the first ticket's 3 stands
    // against the 1 billed. The paneer short by 0.005 is ten times over the tolerance. In the last
    // case Appam, Bajji and Vada differ and lead; Coffee precedes tea because upper case has the
    // lower codes.
    const Case cases[] = {
        {"no tickets: every bill item is a mismatch", {}, {billed("Tea", 2)},
         lines({{.name = "Tea", .kotQty = 0, .compareQty = 2}}), 0},
        {"a ticket cancelled whole counts nothing",
         {ticket({sent("Dosa", 3)}), ticket({sent("Dosa", 3)}, KotPrintStatus::cancelled),
          ticket({sent("Dosa", 2)}, KotPrintStatus::cancelled)},
         {billed("Dosa", 1)}, lines({{.name = "Dosa", .kotQty = 3, .compareQty = 1}}), 1},
        {"a void ticket takes back what the kitchen was told to stop",
         {ticket({sent("Dosa", 3)}), voided({sent("Dosa", 2)})}, {billed("Dosa", 1)},
         lines({{.name = "Dosa", .kotQty = 1, .compareQty = 1}}), 1},
        {"bill lines of no quantity are left out", {ticket({sent("Tea", 1)})},
         {billed("Tea", 1), billed("Vada", 0), billed("Idli", -1)}, lines({{.name = "Tea", .kotQty = 1, .compareQty = 1}}), 1},
        {"two halves of a counted item count two", {ticket({sent("Roti", 2)})}, {billed("Roti", 0.5), billed("Roti", 0.5)},
         lines({{.name = "Roti", .kotQty = 2, .compareQty = 2}}), 1},
        {"a weighed item compares to the thousandth", {ticket({sent("Paneer", 0.4)}), ticket({sent("Paneer", 0.35)})},
         {billed("Paneer", 0.75, "", "kg")}, lines({{.name = "Paneer", .kotQty = 0.75, .compareQty = 0.75}}), 2},
        {"a weighed item short by a few grams", {ticket({sent("Paneer", 0.4)})}, {billed("Paneer", 0.395, "", "kg")},
         lines({{.name = "Paneer", .kotQty = 0.4, .compareQty = 0.395}}), 1},
        {"two notes are two items; spaces around a note are not", {ticket({sent("Tea", 1, "less sugar"), sent("Tea", 2)})},
         {billed("Tea", 1, " less sugar "), billed("Tea", 2)},
         lines({{.name = "Tea", .note = "less sugar", .kotQty = 1, .compareQty = 1},
                {.name = "Tea", .kotQty = 2, .compareQty = 2}}), 1},
        {"mismatches first, each group by character code",
         {ticket({sent("tea", 1), sent("Coffee", 1), sent("Vada", 2), sent("Appam", 1)})},
         {billed("tea", 1), billed("Coffee", 1), billed("Vada", 1), billed("Bajji", 1)},
         lines({{.name = "Appam", .kotQty = 1, .compareQty = 0}, {.name = "Bajji", .kotQty = 0, .compareQty = 1},
                {.name = "Vada", .kotQty = 2, .compareQty = 1}, {.name = "Coffee", .kotQty = 1, .compareQty = 1},
                {.name = "tea", .kotQty = 1, .compareQty = 1}}), 1},
    };
    for (const Case& c : cases) {
        // Puts the case's name into each failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        const KotTallyResult result = KotTally::vsBill(TableSession{.kots = c.kots}, Bill{.items = c.bill});
        EXPECT_EQ(result.lines, c.expected);
        EXPECT_EQ(result.kotCount, c.kotCount);
        EXPECT_EQ(result.label, "Bill");
    }
}

TEST(KotTallyTest, TotalsAndBalance) {
    const TableSession session{.kots = {ticket({sent("Tea", 2), sent("Dosa", 1)})}};
    // Tea matches at 2; Dosa is 1 against 0 and Vada 0 against 3. That makes two mismatches, with
    // totals of 2 + 1 = 3 sent and 2 + 3 = 5 billed.
    const KotTallyResult short_ = KotTally::vsBill(session, Bill{.items = {billed("Tea", 2), billed("Vada", 3)}});
    EXPECT_DOUBLE_EQ(short_.totalKotQty(), 3);
    EXPECT_DOUBLE_EQ(short_.totalCompareQty(), 5);
    EXPECT_EQ(short_.mismatchCount(), 2);
    EXPECT_FALSE(short_.isBalanced());

    // The bill lists the items in the opposite order to the ticket, which must not matter as they
    // are paired by key.
    const KotTallyResult matched = KotTally::vsBill(session, Bill{.items = {billed("Dosa", 1), billed("Tea", 2)}});
    EXPECT_TRUE(matched.isBalanced());
    EXPECT_EQ(matched.mismatchCount(), 0);

    // With neither tickets nor bill items there are no lines, so nothing can mismatch and the
    // tally is balanced.
    const KotTallyResult empty = KotTally::vsBill(TableSession{}, Bill{});
    EXPECT_TRUE(empty.isBalanced());
    EXPECT_TRUE(empty.lines.isEmpty());
}

TEST(KotTallyTest, TicketsAgainstTheOrder) {
    // The kitchen got 3 dosas and the order was lowered to 1: the ticket cancelled whole counts nothing.
    const TableSession session{
        .lines = {ordered("Dosa", 1), ordered("Tea", 0), ordered("Paneer", 0.4), ordered("Vada", 2, " crisp")},
        .kots = {ticket({sent("Dosa", 3), sent("Paneer", 0.4), sent("Vada", 2, "crisp")}),
                 ticket({sent("Dosa", 2)}, KotPrintStatus::cancelled)}};
    const KotTallyResult result = KotTally::vsOrder(session);
    EXPECT_EQ(result.label, "Order");
    // Dosa leads as the one mismatch, 3 against 1. Tea was ordered at 0 and never sent, so it has
    // no line. The order's " crisp" and the kitchen's "crisp" share a key, and the note shown is
    // the kitchen's.
    EXPECT_EQ(result.lines, lines({{.name = "Dosa", .kotQty = 3, .compareQty = 1},
                                   {.name = "Paneer", .kotQty = 0.4, .compareQty = 0.4},
                                   {.name = "Vada", .note = "crisp", .kotQty = 2, .compareQty = 2}}));
    // The second ticket is cancelled and leaves one live, the same rule as against a bill.
    EXPECT_EQ(result.kotCount, 1);
}

TEST(KotTallyTest, AnAggregateKeepsTheOrderKeysWereFirstMetAndTheLastNameOfEach) {
    // p2 is met first and again last, under another name, with p1 in between; the second meeting
    // must add to the old entry without moving its key.
    const TableSession session{.kots = {ticket({sent("p2", 1), sent("p1", 1, " hot ")}),
                                        ticket({{.productId = "p2", .name = "Masala tea", .quantity = 2}})}};
    const KotTallyAggregate sentSide = KotTally::aggregateKot(session);
    // A product without a note still has the separator in its key, and the spaces around "hot" are
    // gone.
    EXPECT_EQ(sentSide.keys(), (QList<QString>{"p2|", "p1|hot"}));
    // 1 from the first ticket and 2 from the second make 3, under the name on the later line.
    EXPECT_EQ(*sentSide.find("p2|"), (KotTallyEntry{.name = "Masala tea", .productId = "p2", .qty = 3}));
    EXPECT_EQ(sentSide.find("p1|hot")->note, " hot ");  // the note stays as written
    // A look-up of an unknown key gives null instead of an empty entry.
    EXPECT_EQ(sentSide.find("p3|"), nullptr);
}

}  // namespace
}  // namespace morvane
