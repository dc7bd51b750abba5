// The on-screen receipt: which rows each kind of bill shows on the shop-counter and restaurant
// layouts, as a cashier reads them from top to bottom.
#include "features/billing/presentation/receipt/receipt_paper.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Every case starts from this one bill: 3 × 40 = 120, paid wholly in cash. A case that changes the
// price, the total or the cash has to set the other amounts it relies on itself, because nothing
// here recalculates them.
Bill threePieces() {
    Bill b;
    b.id = "b1";
    b.billNo = "INV-7";
    b.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 45));
    // One line with quantity 3 tells the two counts apart: "Items: 1" counts lines and "Qty: 3"
    // adds up quantities. The rate of 18 is what the split cases expect as 9% + 9% and the
    // interstate case as 18%, even where gstPercent says 5; only the unsplit GST row is expected
    // to show that 5.
    b.items.append(BillLineItem{.name = "Soap", .price = 40, .quantity = 3, .hsnCode = "3401", .gstRate = 18, .unit = "pcs"});
    b.subtotal = 120;
    b.total = b.cashAmount = 120;
    b.customerName = "Asha";
    return b;
}

// Every label's text, top to bottom, joined by "|".
QString shown(const Bill& bill, const Shop& shop, bool kirana) {
    // Qt can't create a widget before the application object exists, so this has to come before
    // the paper.
    test::needApplication();
    // GST stays switched on for every case, so a missing tax row comes from the bill's own amounts
    // and not from the look.
    const ReceiptPaper paper(bill, shop, {.kiranaLayout = kirana, .gstOnBills = true});
    QStringList texts;
    // findChildren follows the object tree, not screen positions, so the order of the text is the
    // order in which the paper's labels were added. Empty labels are dropped, which makes the
    // texts on either side of them neighbours.
    for (const QLabel* label : paper.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts.append(label->text());
    // The separator lets a case check a caption together with its value: "Customer|Asha" needs the
    // two labels to follow each other.
    return texts.join('|');
}

// Each case changes the base bill and shop, then looks for substrings in the joined text. The
// order of entries in `shows` isn't checked; order is only checked inside one entry, across its
// "|" marks.
TEST(ReceiptPaperTest, EachBillShowsItsOwnRows) {
    struct Case {
        const char* name;
        bool kirana;
        std::function<void(Bill&, Shop&)> change;
        QStringList shows;
        QStringList hides;
    };
    const Case cases[] = {
        {"shop counter: counts and a positive discount",
         true,
         [](Bill& b, Shop&) {
             // A flat discount has the same value and amount, here 10.
             b.discountType = DiscountType::flat;
             b.discountValue = b.discountAmount = 10;
             // Total and cash drop together, 120 − 10 = 110, so the bill still reads as fully paid
             // in cash.
             b.total = b.cashAmount = 110;
         },
         {"Items: 1", "Qty: 3", "Subtotal", "₹120.00", "Discount Amt", "₹10.00", "TOTAL", "₹110.00", "CASH",
          "HSN 3401 · @18%", "Customer|Asha", "Status|PAID"},
         {"Mobile", "GRAND TOTAL", "VOIDED"}},
        {"restaurant: sub total row and a negative discount",
         false,
         [](Bill& b, Shop&) {
             // The total stays at 120 here, since this case looks only at how the discount and sub
             // total rows are written.
             b.discountType = DiscountType::flat;
             b.discountValue = b.discountAmount = 10;
         },
         {"Sub Total|3|120.00", "-₹10.00", "GRAND TOTAL"},
         {"Items: ", "CASH|₹"}},
        {"restaurant: the CGST and SGST split",
         false,
         [](Bill& b, Shop&) { b.gstAmount = 6, b.cgstAmount = 3, b.sgstAmount = 3, b.gstPercent = 5; },
         {"CGST (9%)|₹3.00|SGST (9%)|₹3.00"},
         {"|GST ("}},
        {"shop counter: the tax by kind, not one GST row",
         true,
         [](Bill& b, Shop&) { b.gstAmount = 6, b.cgstAmount = 3, b.sgstAmount = 3; },
         {"CGST (9%)|₹3.00|SGST (9%)|₹3.00"},
         {"GST|₹6.00"}},
        {"shop counter: an interstate bill",
         true,
         [](Bill& b, Shop&) { b.gstAmount = b.igstAmount = 6, b.isInterstate = true; },
         {"IGST (18%)|₹6.00"},
         {"CGST", "GST|"}},
        {"restaurant: GST without a split",
         false,
         [](Bill& b, Shop&) { b.gstAmount = 6, b.gstPercent = 5; },
         {"GST (5%)"},
         {"CGST"}},
        {"cash bill of a shop with a UPI id",
         true,
         [](Bill&, Shop& s) { s.upiId = "ganesh@upi"; },
         {"Scan UPI · ₹120.00", "ganesh@upi"},
         {}},
        {"split bill: the QR asks for the UPI part",
         true,
         [](Bill& b, Shop& s) {
             s.upiId = "ganesh@upi";
             // 100 + 20 = 120, so the QR has to ask for 20; the hidden text makes sure it doesn't
             // ask for the whole total.
             b.cashAmount = 100, b.upiAmount = 20, b.paymentMethod = PaymentMethod::split;
         },
         {"Scan UPI · ₹20.00", "CASH ₹100.00 · UPI ₹20.00"},
         {"Scan UPI · ₹120.00"}},
        {"voided bill",
         true,
         [](Bill& b, Shop& s) {
             // With an id set, the missing QR and id can only be due to the void.
             s.upiId = "ganesh@upi";
             b.isVoided = true;
         },
         {"VOIDED"},
         {"Scan UPI", "ganesh@upi"}},
        {"zero total: the UPI id alone",
         true,
         [](Bill& b, Shop& s) {
             s.upiId = "ganesh@upi";
             // Nothing is left to collect, so no amount is requested, but the id itself still
             // shows.
             b.total = b.cashAmount = b.subtotal = 0;
         },
         {"ganesh@upi"},
         {"Scan UPI"}},
        {"a tiny round-off shows no row",
         true,
         [](Bill& b, Shop&) { b.roundOffAmount = -0.004; },
         {},
         {"Round off"}},
        {"a real round-off keeps its sign",
         true,
         [](Bill& b, Shop&) { b.roundOffAmount = -0.40; },
         {"Round off|-₹0.40"},
         {}},
        {"nameless customer, mobile given, due left",
         true,
         [](Bill& b, Shop&) {
             // Without a name there is no text after the "Customer" caption, so "Mobile" becomes
             // its neighbour in the joined text.
             b.customerName.clear();
             b.customerMobile = "9876543210";
             // 70 paid + 50 due = 120, the unchanged total.
             b.dueAmount = 50, b.cashAmount = 70, b.isPaid = false;
         },
         {"Customer|Mobile|9876543210", "Status|Due ₹50.00", "DUE|₹50.00"},
         {}},
        {"a cash sale over a lakh with change, grouped by lakh",
         true,
         [](Bill& b, Shop&) {
             b.items.front().price = 41152;
             // 3 × 41152 = 123456, written 1,23,456.00 with lakh grouping.
             b.subtotal = b.total = b.cashAmount = 123456;
             // Change is 130000 − 123456 = 6544. In the later cases 500 against 120 gives 380, and
             // exactly 120 leaves out both the received and the change row.
             b.cashReceived = 130000;
         },
         {"TOTAL|₹1,23,456.00|CASH|₹1,23,456.00|Cash received|₹1,30,000.00|Change to return|₹6,544.00"},
         {}},
        {"the restaurant layout says the change too",
         false,
         [](Bill& b, Shop&) { b.cashReceived = 500; },
         {"Cash received|₹500.00|Change to return|₹380.00"},
         {}},
        {"cash paid exactly says no change",
         true,
         [](Bill& b, Shop&) { b.cashReceived = 120; },
         {},
         {"Change", "Cash received"}},
        {"Latin shop name upper-cased, Devanagari kept",
         true,
         [](Bill&, Shop& s) { s.name = "Ganesh Stores"; },
         {"GANESH STORES"},
         {}},
        {"Devanagari shop name as typed",
         true,
         [](Bill&, Shop& s) { s.name = "गणेश स्टोर्स"; },
         {"गणेश स्टोर्स"},
         {}},
        {"token, notes and the customer's GSTIN",
         true,
         [](Bill& b, Shop&) {
             b.tokenNo = "12";
             b.notes = "  Deliver by 6  ";
             b.customerGstin = "27AAPFU0939F1ZV";
         },
         {"Token|12", "Deliver by 6", "Cust GSTIN: 27AAPFU0939F1ZV"},
         {}},
    };
    for (const Case& c : cases) {
        // All cases share the same checks, so the case name is needed to tell which one failed.
        SCOPED_TRACE(c.name);
        // A new bill and shop for each case keep one case's changes out of the next.
        Bill bill = threePieces();
        Shop shop;
        c.change(bill, shop);
        const QString text = shown(bill, shop, c.kirana);
        // EXPECT rather than ASSERT lets the remaining texts and cases run after a mismatch, and
        // the full receipt text is printed with it.
        for (const QString& expected : c.shows) EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
        for (const QString& absent : c.hides) EXPECT_FALSE(text.contains(absent)) << absent.toStdString() << " in " << text.toStdString();
    }
}

// All three quantities are exact in binary, so the expected text depends on the formatting alone
// and not on rounding.
TEST(ReceiptPaperTest, QuantitiesShowWholeOrInTheirShortestForm) {
    EXPECT_EQ(ReceiptPaper::wholeQty(2), "2");
    EXPECT_EQ(ReceiptPaper::wholeQty(1.5), "1.5");
    EXPECT_EQ(ReceiptPaper::wholeQty(0.25), "0.25");
}

}  // namespace
}  // namespace morvane
