// Billing a guest's QR order or table visit: which items become cart lines with which product and
// price, the customer, and the order note and reference that find the finished bill again.
#include "features/restaurant/domain/qr_bill_plan.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Two products share the id "dosa" so that the later one has to win. It is inactive and out of
// stock, and neither may keep it off a bill.
const QList<Product> kCatalogue = {{.id = "dosa", .name = "Old dosa", .price = 30, .stock = 0},
                                   {.id = "dosa", .name = "Masala dosa", .price = 45, .stock = 0, .isActive = false},
                                   {.id = "tea", .name = "Tea", .price = 10, .stock = 5}};

// The blanks around the table label check trimming in each plan built from this helper. The
// session id is the same for all orders, as planQrSessionBill does not read it and bills the
// orders it is handed.
QrOrder order(std::int64_t id, QString number, QList<QrOrderLine> items, QString status = QStringLiteral("new")) {
    return {.id = id, .orderNo = std::move(number), .tableLabel = " T4 ", .items = std::move(items),
            .status = std::move(status), .sessionId = 3};
}

// The guest's price of 12 differs from the catalogue's 10.
const QList<QrOrderLine> kTea = {{.id = "tea", .name = "Tea", .qty = 1, .price = 12}};

TEST(QrBillPlanTest, ItemsBecomeCatalogueOrOneBillLines) {
    // Six items give four lines: the one with quantity 0 and the one with a blank name fall out.
    // The others cover a catalogue match, an empty id, an unknown id and an id that differs by a
    // leading blank.
    QrOrder guest = order(41, " 17 ", {{.id = "dosa", .name = "Dosa", .qty = 2, .price = 50},
                                      {.id = "", .name = " Lassi ", .qty = 1, .price = 0.009},
                                      {.id = "gone", .name = "Vada", .qty = 3, .price = 20},
                                      {.id = "tea", .name = "Tea", .qty = 0, .price = 10},
                                      {.id = "tea", .name = "  ", .qty = 1, .price = 10},
                                      {.id = " tea", .name = "Tea", .qty = 1, .price = 0}});
    guest.customerName = " Asha ";
    guest.customerMobile = " 98450 ";
    guest.note = " less spicy ";
    const std::optional<QrBillPlan> plan = planQrOrderBill(guest, kCatalogue);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->lines.size(), 4);
    EXPECT_EQ(plan->lines[0], (QrBillLine{.product = kCatalogue[1], .quantity = 2, .price = 50}));
    // 0.009 is at the limit and not above it, so the line has no price of its own, while the
    // one-bill product still carries the amount.
    EXPECT_EQ(plan->lines[1], (QrBillLine{.product = {.id = "custom-qr-41-0", .name = "Lassi", .price = 0.009,
                                                      .stock = 9999, .category = "Menu"},
                                          .quantity = 1}));
    // The numbering counts custom items only, so the dosa line before has not used up a number.
    EXPECT_EQ(plan->lines[2].product.id, "custom-qr-41-1");
    EXPECT_EQ(plan->lines[2].price, 20);
    EXPECT_EQ(plan->lines[3].product.id, "custom-qr-41-2");  // ids match exactly, untrimmed
    EXPECT_EQ(plan->customerName, "Asha");
    EXPECT_EQ(plan->customerMobile, "98450");
    EXPECT_EQ(plan->tableLabel, "T4");
    EXPECT_EQ(plan->orderNote, "QR 17 · Table 4 · less spicy");
    EXPECT_EQ(plan->reference, "QR 17");

    // Each item lacks just one of the two things a line needs, the first a quantity and the second
    // a name.
    EXPECT_FALSE(planQrOrderBill(order(5, "1", {{.name = "Tea", .qty = 0}, {.name = " ", .qty = 2}}), kCatalogue));
    EXPECT_FALSE(planQrOrderBill(order(5, "1", {}), kCatalogue));
}

TEST(QrBillPlanTest, AVisitBillsItsOpenOrdersUnderOneReference) {
    QrOrder head = order(17, "17", kTea);
    head.sessionNo = " V-3 ";
    head.customerName = "Asha";
    head.customerMobile = "111";
    head.sessionCustomerName = " Ravi ";
    QrOrder round = order(18, "18", kTea, "accepted");
    round.note = "extra sugar";
    round.sessionNo = "V-3";
    // The later round comes first and closed orders stand in between, so the expected result
    // depends on both the filter and the sort. Order 16 would become the head if "done" counted as
    // open.
    const QList<QrOrder> visit = {round, order(16, "16", kTea, "done"), order(19, "19", kTea, "rejected"), head,
                                  order(20, "", {{.name = "Tea", .qty = 0}})};

    const std::optional<QrBillPlan> plan = planQrSessionBill(visit, kCatalogue);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->lines.size(), 2);
    // Order 20 is open but has no billable item, so it leaves no trace among the numbers.
    EXPECT_EQ(plan->orderNote, "V-3 · QR 17 18 · Table 4 · extra sugar");
    EXPECT_EQ(plan->reference, "V-3");
    // The visit's own name replaces "Asha", while its missing mobile falls back to the head
    // order's "111".
    EXPECT_EQ(plan->customerName, "Ravi");
    EXPECT_EQ(plan->customerMobile, "111");
    EXPECT_EQ(plan->tableLabel, "T4");

    // Without a visit number the reference takes only the first order number, though the note
    // lists both. "QR 17" is still a whole token in "QR 17 18", as a blank follows it.
    head.sessionNo = "";
    round.sessionNo = "";
    const std::optional<QrBillPlan> unnumbered = planQrSessionBill({round, head}, kCatalogue);
    ASSERT_TRUE(unnumbered);
    EXPECT_EQ(unnumbered->reference, "QR 17");
    EXPECT_EQ(unnumbered->orderNote, "QR 17 18 · Table 4 · extra sugar");

    // One order is open with nothing to bill and the other is billable but done, so neither gives
    // a line.
    EXPECT_FALSE(planQrSessionBill({order(20, "20", {{.name = "Tea", .qty = 0}}), order(21, "21", kTea, "done")},
                                   kCatalogue));
    EXPECT_FALSE(planQrSessionBill({}, kCatalogue));
}

TEST(QrBillPlanTest, OrdersWithoutANumberAreFoundByTheirLowestId) {
    // A blank number counts as none after trimming.
    QrOrder lone = order(41, " ", kTea);
    lone.tableLabel = "";
    const std::optional<QrBillPlan> single = planQrOrderBill(lone, kCatalogue);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->reference, "QR#41");
    EXPECT_EQ(single->orderNote, "QR#41");

    // Order 7 has the lowest id but nothing to bill, so the reference comes from order 8.
    const std::optional<QrBillPlan> visit =
        planQrSessionBill({order(9, "", kTea), order(7, "", {{.name = "Tea", .qty = 0}}), order(8, "", kTea)}, kCatalogue);
    ASSERT_TRUE(visit);
    EXPECT_EQ(visit->reference, "QR#8");
    EXPECT_EQ(visit->orderNote, "QR#8 · Table 4");
    // Ties the two halves together: the note a plan writes must satisfy the search for its own
    // reference.
    EXPECT_TRUE(carriesQrReference(visit->orderNote, visit->reference));
}

TEST(QrBillPlanTest, AReferenceIsFoundOnlyAsAWholeToken) {
    struct Case {
        QString notes, reference;
        bool carried;
    };
    // The refused cases cover both edges: "QR 1" and "V-3" are cut short by a following digit, and
    // "XV-3" has a letter in front. In "QR#41" the "#" belongs to the token, and the digit after
    // "QR#4" rules that one out.
    const QList<Case> cases = {
        {"QR 17 · Table 4", "QR 17", true},
        {"V-3 · QR 17 18 · Table 4", "V-3", true},
        {"V-3 · QR 17 18", "QR 17", true},
        {"QR 17 · Table 4", "QR 1", false},
        {"V-30 · QR 5", "V-3", false},
        {"XV-3", "V-3", false},
        {"QR#41", "QR#4", false},
        {"Paid · QR#41", "QR#41", true},
        {"QR 1 then QR 17", "QR 17", true},
        {"anything", "", false},
        {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(carriesQrReference(c.notes, c.reference), c.carried)
            << c.notes.toStdString() << " / " << c.reference.toStdString();
}

}  // namespace
}  // namespace morvane
