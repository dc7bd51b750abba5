// Tender, discount and saving figures that receipts print from a bill.
#include "features/order/domain/bill.h"

#include <gtest/gtest.h>

#include "features/order/domain/bill_notes.h"
#include "features/order/domain/credit_note.h"

namespace morvane {
namespace {

TEST(BillDeriveMethod, CountsOnlyTendersAboveRoundingDust) {
    struct Case {
        double cash, card, upi, due;
        PaymentMethod method;
    };
    // In the first case the 0.005 by UPI is under the 0.009 limit, so the bill stays cash and
    // doesn't become split. The last has one negative tender, which doesn't count, and falls
    // through to cash.
    const Case cases[] = {
        {100, 0, 0.005, 0, PaymentMethod::cash}, {100, 0, 50, 0, PaymentMethod::split},
        {0, 0, 0, 20, PaymentMethod::due},       {0, 0, 0, 0, PaymentMethod::cash},
        {0, 30, 0, 0, PaymentMethod::card},      {0, 0, 30, 0, PaymentMethod::upi},
        {-50, 0, 0, 0, PaymentMethod::cash},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bill::deriveMethod(c.cash, c.card, c.upi, c.due), c.method)
            << c.cash << " " << c.card << " " << c.upi << " " << c.due;
}

TEST(BillSettlementSummary, ListsCountingTendersCashFirstElseTheMethod) {
    Bill bill;
    bill.paymentMethod = PaymentMethod::card;
    // No tender is set yet, so the summary falls back to the method's name.
    EXPECT_EQ(bill.settlementSummary(), "CARD");
    // The due is set before the cash but is printed after it, as the order is fixed by the
    // summary. UPI of 0.004 is left out, and the card method no longer shows once a tender counts.
    bill.dueAmount = 27;
    bill.cashAmount = 100;
    bill.upiAmount = 0.004;
    EXPECT_EQ(bill.settlementSummary(), "CASH ₹100.00 · DUE ₹27.00");
}

// A credit note says how it was settled: a refund by its tender, a due cut as taken off the dues; a
// note refunded whole, or stored before notes kept their tenders, reads as it always did.
TEST(BillSettlementSummary, ACreditNoteShowsWhatWasRefundedAndWhatCameOffTheDues) {
    const struct {
        const char* name;
        double cash, upi, due;
        PaymentMethod method;
        QString shown;
    } kCases[] = {
        {"taken off the due", 0, 0, 0, PaymentMethod::cash, QStringLiteral("OFF DUES ₹135.00")},
        {"part off the due, the rest refunded by UPI", 0, -35, 0, PaymentMethod::upi,
         QStringLiteral("UPI ₹35.00 · OFF DUES ₹100.00")},
        {"credited to the customer", 0, 0, -135, PaymentMethod::due, QStringLiteral("OFF DUES ₹135.00")},
        {"refunded in cash", -135, 0, 0, PaymentMethod::cash, QStringLiteral("CASH")},
    };
    // With UPI at -35 on a note of -135, the remaining 100 came off the dues, so both are named.
    // The cash refund of the whole 135 leaves nothing off the dues, so its negative tender isn't
    // flipped and the method's name is shown.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The opening words of the notes are what make this bill a credit note. Without them the
        // amount off the dues would be taken as 0.
        const Bill note{.total = -135, .paymentMethod = c.method, .cashAmount = c.cash, .upiAmount = c.upi,
                        .dueAmount = c.due, .notes = "CREDIT_NOTE for A"};
        EXPECT_EQ(note.settlementSummary(), c.shown);
        const CreditNoteSettlement settled = settlementOf(note);
        // However a note was settled, its two parts must make up its whole value, as 35 + 100 does
        // for the split one.
        EXPECT_DOUBLE_EQ(settled.refunded + settled.offDues, 135);
    }
}

// The server's INV/26-27/1 gave CN-INV26-271-01: its separators were dropped, and the number no
// longer read as the bill's.
TEST(CreditNoteNumber, KeepsTheSalesNumberReadableWithoutItsSlashes) {
    // Slashes and blanks become hyphens, with none left at the ends and none doubled, so "/INV
    // 7//" gives INV-7. The count is padded to two digits: 1 gives 01, and 12 stays 12.
    const struct {
        const char* sale;
        int count;
        const char* note;
    } kCases[] = {
        {"INV/26-27/1", 1, "CN-INV-26-27-1-01"},
        {"INV-AB12-0042", 3, "CN-INV-AB12-0042-03"},
        {"INV-1", 12, "CN-INV-1-12"},
        {"/INV 7//", 1, "CN-INV-7-01"},
    };
    for (const auto& c : kCases) EXPECT_EQ(creditNoteNo(QString::fromLatin1(c.sale), c.count), c.note) << c.sale;
}

// Only the line an edit writes marks a bill revised, wherever it stands in the notes; a note the
// cashier typed about a revision does not.
TEST(BillRevision, OnlyTheLineAnEditWritesMarksTheBillRevised) {
    // The time is built as local time and `revisionLine` prints local time, so the expected text
    // holds in whatever zone the test runs.
    const QString line = revisionLine(QDateTime(QDate(2026, 12, 24), QTime(21, 41)));
    EXPECT_EQ(line, "Revised 24/12/26 09:41 PM");
    const struct {
        QString notes;
        bool revised;
    } kCases[] = {
        {line, true},
        {QStringLiteral("Parcel\nRef: UPI-77\n") + line, true},
        {QStringLiteral("Revised by the owner"), false},
        {QStringLiteral("Parcel"), false},
        {QString(), false},
    };
    // The second case has the line after two others, which matches because the pattern is anchored
    // to each line and not to the whole notes. "Revised by the owner" fails for want of a date and
    // time.
    for (const auto& c : kCases) EXPECT_EQ(isRevised(c.notes), c.revised) << c.notes.toStdString();
}

TEST(BillDiscountLabel, ShowsAWholePercentWhenCloseElseOneDecimal) {
    struct Case {
        DiscountType type;
        double value;
        QString label;
    };
    // 9.96 lies within 0.051 of 10 and prints whole, while 12.5 and 12.449 keep one decimal. A
    // percent discount of 0 gets the bare label, and the value is ignored for a flat discount and
    // for none.
    const Case cases[] = {
        {DiscountType::percent, 9.96, "Discount 10%"},     {DiscountType::percent, 12.5, "Discount 12.5%"},
        {DiscountType::percent, 12.449, "Discount 12.4%"}, {DiscountType::percent, 0, "Discount"},
        {DiscountType::flat, 50, "Discount Amt"},          {DiscountType::none, 5, "Discount"},
    };
    for (const Case& c : cases) EXPECT_EQ(Bill::discountLineLabelFor(c.type, c.value), c.label) << c.value;
}

TEST(BillPrintedRoundOff, UsesAStoredRoundOffElseWhatTheTotalsImply) {
    Bill bill;
    bill.subtotal = 100;
    bill.discountAmount = 10;
    bill.gstAmount = 4.5;
    bill.serviceChargeAmount = 5;
    bill.total = 99;
    // Above the 0.0001 limit, so it is returned as stored, although the totals would imply another
    // figure.
    bill.roundOffAmount = -0.04;
    EXPECT_DOUBLE_EQ(bill.printedRoundOff(), -0.04);
    // Below the limit, so the totals decide: 100 - 10 + 4.5 is 94.5, the service charge makes it
    // 99.5, and a total of 99 implies -0.5.
    bill.roundOffAmount = 0.00005;
    EXPECT_DOUBLE_EQ(bill.printedRoundOff(), -0.5);
    // With the tax inside the prices, the 4.5 is no longer added: 90 and 5 make 95, and 99 less 95
    // is 4.
    bill.gstInclusive = true;
    EXPECT_DOUBLE_EQ(bill.printedRoundOff(), 4.0);
}

TEST(BillYouSaved, AddsMrpSavingOfSoldQuantityToACountingDiscount) {
    BillLineItem belowMrp;
    belowMrp.price = 142;
    belowMrp.mrp = 160;
    belowMrp.quantity = 2;
    // The whole quantity has come back, yet the line still saves (160 - 142) × 2 = 36, because
    // returns are not deducted.
    belowMrp.returnedQty = 2;
    BillLineItem atMrp;
    atMrp.price = 100;
    atMrp.discountPercent = 10;
    // The net price is 100 less 10%, so 90. An MRP only 0.005 above it is within the dust limit,
    // and the 3 units add nothing.
    atMrp.mrp = 90.005;
    atMrp.quantity = 3;
    Bill bill;
    bill.items = {belowMrp, atMrp};
    EXPECT_DOUBLE_EQ(bill.mrpLineSaving(), 36.0);
    // A discount too small to count leaves the saving at 36. The 4.5 set next does count and makes
    // it 40.50.
    bill.discountAmount = 0.005;
    EXPECT_DOUBLE_EQ(bill.totalYouSaved(), 36.0);
    bill.discountAmount = 4.5;
    EXPECT_EQ(bill.youSavedBanner(), "YOU SAVED Rs. 40.50");
    EXPECT_EQ(bill.youSavedBanner("₹"), "YOU SAVED ₹40.50");
    EXPECT_EQ(Bill{}.youSavedBanner(), QString());
    // 2 and 3 units, with the returned 2 still included.
    EXPECT_DOUBLE_EQ(bill.totalQty(), 5.0);
}

TEST(BillYouSaved, ACreditNoteSavedTheCustomerNothingAndNamesItsSaleInWords) {
    // As a return writes it: the lines at their MRP saving, the discount share negative.
    Bill note{.id = "cn-1", .billNo = "CN-INV-7-01", .items = {{.price = 142, .quantity = 2, .mrp = 160}},
              .discountAmount = -10, .total = -274, .notes = "CREDIT_NOTE for INV-7\nExchange — settled"};
    // As a sale, the same line would have saved 36. On a credit note the figure is 0 before lines
    // or discount are looked at, so the banner is empty as well.
    EXPECT_DOUBLE_EQ(note.totalYouSaved(), 0.0);
    EXPECT_EQ(note.youSavedBanner(), QString());
    // The stored marker is turned into words for display, while the line about the exchange stays
    // as it was.
    EXPECT_EQ(notesAsShown(note), "Credit note for INV-7\nExchange — settled");

    // Mentioning a credit note in words doesn't make this sale one: it keeps its saving of 36, and
    // its notes are shown with just the outer blanks removed.
    Bill sale{.items = {{.price = 142, .quantity = 2, .mrp = 160}}, .total = 284, .notes = " Credit note CN-INV-7-01 "};
    EXPECT_DOUBLE_EQ(sale.totalYouSaved(), 36.0);
    EXPECT_EQ(notesAsShown(sale), "Credit note CN-INV-7-01");
}

TEST(Bill, DineInAndTokenTests) {
    Bill bill;
    EXPECT_FALSE(bill.isDineIn());
    // A session is enough to make the bill dine-in, even with no table id.
    bill.sessionId = "s1";
    EXPECT_TRUE(bill.isDineIn());
    // A token number of blanks is trimmed to nothing and counts as no token.
    bill.tokenNo = "  ";
    EXPECT_FALSE(bill.hasToken());
    bill.tokenNo = "12";
    EXPECT_TRUE(bill.hasToken());
}

}  // namespace
}  // namespace morvane
