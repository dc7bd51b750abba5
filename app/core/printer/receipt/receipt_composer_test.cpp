// Printed layouts read back from their bytes: the receipt's structure in both layouts, the
// payment QR, bitmap lines, the test page's figures, kitchen tickets, token and plain slips.
#include "core/printer/receipt/receipt_composer.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/config/support_contact.h"
#include "core/i18n/app_language_settings.h"
#include "core/printer/escpos/esc_pos_builder.h"
#include "core/printer/receipt/receipt_brand_footer.h"
#include "core/utils/upi_pay_helper.h"
#include "tests/support/english_on_screen.h"
#include "tests/support/widget_application.h"
#include "tools/escpos_viewer/esc_pos_stream.h"
#include "tools/escpos_viewer/paper_roll_renderer.h"

namespace morvane {
namespace {

using tools::EscPosStream;

// Composes slips, decodes their bytes with EscPosStream and looks for the expected text lines and
// pictures. A line expected as a picture is drawn afresh through an EscPosBuilder, and the two
// images must be equal, so bold, size and alignment have to be set as the layout sets them. Most
// receipt cases start from splitBill and upiShop and change a few fields. The app language is
// shared state: both fixtures put it back to English after each test, and they secure an
// application beforehand because drawing text needs one.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

// The name is read as UTF-8, so a Devanagari literal arrives intact. The line's GST rate keeps its
// default until a test sets it.
BillLineItem line(const char* name, double price, double qty, double mrp = 0) {
    BillLineItem item;
    item.name = QString::fromUtf8(name);
    item.price = price;
    item.quantity = qty;
    item.mrp = mrp;
    return item;
}

// 100 cash, 30 card, 100 UPI and 27 due of 257.
Bill splitBill() {
    Bill bill;
    bill.id = QStringLiteral("b1");
    bill.billNo = QStringLiteral("INV/25-26/01042");
    bill.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 45));
    // Two teas at 20 and one samosa at 217 make 257, the same sum the four tenders reach. A test
    // that adds a line or changes a tender has to keep the two sides in step if it reads totals.
    bill.items = {line("Tea", 20, 2), line("Samosa", 217, 1)};
    bill.subtotal = 257;
    bill.total = 257;
    bill.paymentMethod = PaymentMethod::split;
    bill.cashAmount = 100;
    bill.cardAmount = 30;
    bill.upiAmount = 100;
    bill.dueAmount = 27;
    bill.customerName = QString();
    return bill;
}

// Sets a UPI ID but no GSTIN and no QR picture, so the payment QR is built from the ID and the
// receipt carries no GST document title until a test adds the number.
Shop upiShop() {
    Shop shop;
    shop.name = QStringLiteral("Ganesh Stores");
    shop.upiId = QStringLiteral("ganesh@upi");
    return shop;
}

// What one builder call draws, as the receipt's own builder would draw it.
QImage drawn(PrinterPaperSize paper, const std::function<void(EscPosBuilder&)>& steps) {
    // Follows the app language as the slips do, so under Hindi or Marathi an expected line is
    // drawn even when its characters would otherwise go out as text.
    EscPosBuilder builder(paper, {.forceRasterText = AppLanguageSettings::current().usesDevanagari()});
    steps(builder);
    // Keeps the first raster alone: text that wraps into several pictures is represented by its
    // first line. If the steps produced no picture the result is a null image, which matches no
    // real raster, so a check that something is absent proves something only when the expected
    // text is really drawn.
    return EscPosStream::decode(builder.bytes()).rasters().value(0);
}

// Gives a picture in English only when a character is missing from the printer's code page, such
// as the rupee sign in the amounts used here.
QImage leftRight(const QString& left, const QString& right, PrinterPaperSize paper = PrinterPaperSize::mm58) {
    return drawn(paper, [&](EscPosBuilder& b) { b.lineLeftRight(left, right); });
}

QImage textLine(const QString& text, bool bold = false, EscPosAlign align = EscPosAlign::left) {
    return drawn(PrinterPaperSize::mm58, [&](EscPosBuilder& b) {
        // Alignment and bold come before the text because the builder applies them to what
        // follows.
        b.align(align);
        b.bold(bold);
        b.text(text);
    });
}

QImage qrOf(double amount, const QString& billNo) {
    return drawn(PrinterPaperSize::mm58, [&](EscPosBuilder& b) {
        // The name and UPI ID repeat those of upiShop. Both are in the URI the QR encodes, so a
        // change there without one here makes the pictures differ.
        b.qrRaster(UpiPayHelper::buildUri(QStringLiteral("Ganesh Stores"), QStringLiteral("ganesh@upi"), amount, billNo));
    });
}

class ReceiptComposerTest : public ::testing::Test {
protected:
    void SetUp() override { test::needApplication(); }
    void TearDown() override { AppLanguageSettings::listenable().setValue(AppLang::en); }

    QByteArray receipt(const Bill& bill, const Shop& shop, ReceiptPrintSettings settings = {},
                       ReceiptOptions options = {}) const {
        return m_composer.compose(bill, shop, settings, options);
    }
    // Gives the place of a picture in printing order, or -1 when it was not printed; tests compare
    // these places to check the order of lines.
    static qsizetype indexOf(const QList<QImage>& rasters, const QImage& image) { return rasters.indexOf(image); }

    // Made together with the fixture, before SetUp secures the application. That works because the
    // constructor stores the paper and an empty catalog and draws nothing.
    ReceiptComposer m_composer{PrinterPaperSize::mm58};
};

TEST_F(ReceiptComposerTest, TheShopCounterLayoutListsTendersCashUpiCardDue) {
    const EscPosStream stream = EscPosStream::decode(receipt(splitBill(), upiShop(), {.kiranaLayout = true}));
    EXPECT_TRUE(stream.problems().isEmpty());
    const QList<QImage> rasters = stream.rasters();
    // Cash and UPI are both 100.00 here, so the label is what tells their pictures apart.
    const qsizetype cash = indexOf(rasters, leftRight("CASH", "₹100.00"));
    const qsizetype upi = indexOf(rasters, leftRight("UPI", "₹100.00"));
    const qsizetype card = indexOf(rasters, leftRight("CARD", "₹30.00"));
    const qsizetype due = indexOf(rasters, leftRight("DUE", "₹27.00"));
    // Checking cash for presence covers the rest: a missing UPI line would have index -1 and fail
    // the first comparison, and the same holds along the chain to the due.
    ASSERT_GE(cash, 0);
    EXPECT_LT(cash, upi);
    EXPECT_LT(upi, card);
    EXPECT_LT(card, due);
    EXPECT_GE(indexOf(rasters, leftRight("Subtotal", "₹257.00")), 0);
    // Two rows, but 2 + 1 = 3 units. There is no rupee sign in this line, so it stays text, padded
    // to the 32 characters of 58 mm paper.
    EXPECT_TRUE(stream.textLines().contains("Items: 2                  Qty: 3"));

    // No tender counts: one line with the method's word and the total.
    Bill unpaid = splitBill();
    unpaid.cashAmount = unpaid.cardAmount = unpaid.upiAmount = unpaid.dueAmount = 0;
    const QList<QImage> unpaidRasters =
        EscPosStream::decode(receipt(unpaid, upiShop(), {.kiranaLayout = true})).rasters();
    EXPECT_GE(indexOf(unpaidRasters, leftRight("SPLIT", "₹257.00")), 0);
    // The method's word replaces the list of tenders; a cash line left over from the split would
    // contradict it.
    EXPECT_EQ(indexOf(unpaidRasters, leftRight("CASH", "₹100.00")), -1);
}

// A credit note printed as "TOTAL ₹-140.00" with "CASH ₹-140.00" beside it, with nothing to say it
// was one: a return refunds money paid or cuts a due, and its receipt says which, in the amounts
// that went back.
TEST_F(ReceiptComposerTest, ACreditNoteSaysWhatWentBackAndHowAsAmountsAboveZero) {
    // In the second case the bill records -35 in cash and no due at all, yet 100.00 off the dues
    // is expected: it is what remains of the 135 that went back after 35 in cash. In the other two
    // cases a single field accounts for the whole sum.
    const struct {
        const char* name;
        double cash, due;
        QList<std::pair<const char*, const char*>> settled;
    } kCases[] = {
        {"refunded in cash", -135, 0, {{"REFUND CASH", "135.00"}}},
        {"part off the due, the rest in cash", -35, 0, {{"REFUND CASH", "35.00"}, {"OFF DUES", "100.00"}}},
        {"credited to the customer", 0, -135, {{"OFF DUES", "135.00"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Bill note = splitBill();
        note.billNo = QStringLiteral("CN-INV-25-26-01042-01");
        // The parts add up: -128.57 - 6.43 = -135. The halves of the tax, -3.22 and -3.21, differ
        // by one paisa, so a receipt that printed the same half twice or swapped them would fail.
        note.subtotal = -128.57;
        note.gstPercent = 5;
        note.gstAmount = -6.43;
        note.cgstAmount = -3.22;
        note.sgstAmount = -3.21;
        note.total = -135;
        note.cashAmount = c.cash;
        note.dueAmount = c.due;
        note.upiAmount = note.cardAmount = 0;
        note.notes = QStringLiteral("CREDIT_NOTE for INV/25-26/01042");
        for (const bool kirana : {true, false}) {
            SCOPED_TRACE(kirana ? "shop counter" : "dining");
            const EscPosStream stream = EscPosStream::decode(receipt(note, upiShop(), {.kiranaLayout = kirana}));
            const QList<QImage> rasters = stream.rasters();
            const QStringList lines = stream.textLines();
            EXPECT_TRUE(lines.contains("*** CREDIT NOTE ***"));
            // A picture has to match in full, label and amount together. Dining text is matched by
            // its start and its end, which leaves the padding between the columns free.
            const auto shows = [&](const char* label, const char* amount) {
                if (kirana) return indexOf(rasters, leftRight(QString::fromLatin1(label), QStringLiteral("₹") + amount)) >= 0;
                return std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                    return line.startsWith(QLatin1String(label)) && line.endsWith(QLatin1String(amount));
                });
            };
            for (const auto& [label, amount] : c.settled) EXPECT_TRUE(shows(label, amount)) << label;
            // Checked in the shop-counter form alone, because the dining form words this line "Sub
            // Total" and puts the quantity in it.
            if (kirana) {
                EXPECT_TRUE(shows("Subtotal", "128.57"));
            }
            EXPECT_TRUE(shows("CGST (2.5%)", "3.22"));
            EXPECT_TRUE(shows("SGST (2.5%)", "3.21"));
            EXPECT_FALSE(shows("CASH", "-135.00"));
            // "Paid" opens the dining form's tender line, which would say the customer had paid on
            // a slip that gives money back.
            EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                                     [](const QString& line) { return line.startsWith(QLatin1String("Paid")); }));
            EXPECT_EQ(indexOf(rasters, qrOf(135, note.billNo)), -1) << "nothing is asked of the customer";
        }
    }
}

// A reprint and a bill edited under its own number say so under the shop's name.
TEST_F(ReceiptComposerTest, AReprintAndARevisedBillAreMarkedAsSuch) {
    Bill revised = splitBill();
    // The word "Revised" at the start of the notes is what sets this bill apart from the plain
    // one; the number, items and amounts are the same.
    revised.notes = QStringLiteral("Revised 05/03/26 03:10 PM");
    const struct {
        const char* name;
        Bill bill;
        QString copyType;
        QStringList marks;
    } kCases[] = {
        {"the original", splitBill(), QStringLiteral("customer"), {}},
        {"a reprint", splitBill(), QString(kDuplicateCopy), {"*** DUPLICATE ***"}},
        {"a revised bill", revised, QStringLiteral("customer"), {"*** REVISED BILL ***"}},
        {"a reprint of a revised bill", revised, QString(kDuplicateCopy), {"*** DUPLICATE ***", "*** REVISED BILL ***"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QStringList lines =
            EscPosStream::decode(receipt(c.bill, upiShop(), {}, {.copyType = c.copyType})).textLines();
        // Collects the starred lines in printing order, so the comparison also fixes that the
        // duplicate mark comes before the revision mark and that no other starred line is printed.
        QStringList marks;
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String("***"))) marks.append(line);
        EXPECT_EQ(marks, c.marks);
        // Works both ways: the note with the time of the change prints as its own line on a
        // revised bill, reprinted or not, and is absent from the other two.
        EXPECT_EQ(lines.contains("Revised 05/03/26 03:10 PM"), c.bill.notes.startsWith(QLatin1String("Revised")));
    }
}

TEST_F(ReceiptComposerTest, TheDiningLayoutSumsTendersOnThePaidLine) {
    // The joined tenders take 43 characters, which fit on one line of 80 mm paper.
    const QStringList wide = EscPosStream::decode(ReceiptComposer(PrinterPaperSize::mm80).compose(splitBill(), upiShop(), {}))
                                 .textLines();
    EXPECT_TRUE(wide.contains("Paid: Cash 100.00 + Card 30.00 + UPI 100.00"));
    EXPECT_TRUE(wide.contains("Due: 27.00"));
    // On 58 mm the same line wraps at its words.
    const QStringList lines = EscPosStream::decode(receipt(splitBill(), upiShop())).textLines();
    // Up to and including the second plus sign the text is exactly 32 characters, the full width
    // of 58 mm paper, so "UPI 100.00" has to move to the next line.
    const qsizetype paid = lines.indexOf("Paid: Cash 100.00 + Card 30.00 +");
    ASSERT_GE(paid, 0);
    EXPECT_EQ(lines.value(paid + 1), "UPI 100.00");
    // The 3 is the summed quantity, 2 teas and 1 samosa, not the number of rows.
    EXPECT_TRUE(lines.contains("Sub Total       3         257.00"));
    EXPECT_TRUE(lines.contains("Tea             2  20.00   40.00"));

    Bill cash = splitBill();
    // With each tender at zero there is nothing to sum, so the line falls back to the payment
    // method's name and shows no amount, although the total is still 257.
    cash.cardAmount = cash.upiAmount = cash.dueAmount = 0;
    cash.cashAmount = 0;
    cash.paymentMethod = PaymentMethod::upi;
    EXPECT_TRUE(EscPosStream::decode(receipt(cash, upiShop())).textLines().contains("Paid: UPI"));
}

// A cash sale over a lakh paid with more cash than its total: the receipt says what was handed over
// and the change, grouped by lakh, in both layouts; a bill paid exactly, or without cash, says neither.
TEST_F(ReceiptComposerTest, ACashSaleWithChangePrintsTheCashReceivedAndTheChange) {
    Bill cash = splitBill();
    // 2 × 61728 = 123456, which prints as 1,23,456.00: the last three digits form one group and
    // those before them go in pairs. Cash of 130000 then leaves 130000 - 123456 = 6544 to return.
    cash.items = {line("Gold coin", 61728, 2)};
    cash.subtotal = cash.total = 123456;
    cash.paymentMethod = PaymentMethod::cash;
    cash.cashAmount = 123456;
    cash.cardAmount = cash.upiAmount = cash.dueAmount = 0;
    cash.cashReceived = 130000;
    const QList<QImage> shopCounter =
        EscPosStream::decode(receipt(cash, upiShop(), {.kiranaLayout = true})).rasters();
    const qsizetype tender = indexOf(shopCounter, leftRight("CASH", "₹1,23,456.00"));
    const qsizetype received = indexOf(shopCounter, leftRight("Cash received", "₹1,30,000.00"));
    const qsizetype change = indexOf(shopCounter, leftRight("Change to return", "₹6,544.00"));
    ASSERT_GE(tender, 0);
    // The three pictures must follow one another directly. A missing line has index -1, which can
    // never equal a found index plus one, so presence is checked as well.
    EXPECT_EQ(received, tender + 1);
    EXPECT_EQ(change, received + 1);
    const QStringList dining = EscPosStream::decode(receipt(cash, upiShop())).textLines();
    EXPECT_TRUE(dining.contains("Paid: Cash 1,23,456.00"));
    EXPECT_TRUE(dining.contains("Cash received: 1,30,000.00"));
    EXPECT_TRUE(dining.contains("Change to return: 6,544.00"));

    // A split: each tender, then the change from the cash part alone.
    Bill split = splitBill();
    // 200 handed over for the cash part of 100 leaves 100 to return. Measured against the bill's
    // total of 257 there would be no change at all.
    split.cashReceived = 200;
    const QList<QImage> splitLines =
        EscPosStream::decode(receipt(split, upiShop(), {.kiranaLayout = true})).rasters();
    EXPECT_GE(indexOf(splitLines, leftRight("CARD", "₹30.00")), 0);
    EXPECT_GE(indexOf(splitLines, leftRight("Cash received", "₹200.00")), 0);
    EXPECT_GE(indexOf(splitLines, leftRight("Change to return", "₹100.00")), 0);

    // Zero is a bill with no cash received on it, and 123456 is the exact total. Neither leaves
    // anything to return, so both must print like an ordinary cash bill.
    for (const double handed : {0.0, 123456.0}) {
        SCOPED_TRACE(handed);
        Bill exact = cash;
        exact.cashReceived = handed;
        const QStringList lines = EscPosStream::decode(receipt(exact, upiShop())).textLines();
        // The two counts are added, so one matching line of either kind is enough to fail;
        // "Change" also finds the longer "Change to return".
        EXPECT_FALSE(lines.filter("Cash received").size() + lines.filter("Change").size());
    }
}

// A GST-registered shop's receipt is a tax invoice, or a bill of supply when nothing on it is taxed;
// a shop without a GSTIN, or with GST off its bills, prints neither, and a credit note is titled as one.
TEST_F(ReceiptComposerTest, ARegisteredShopsReceiptSaysWhichGstDocumentItIs) {
    struct Case {
        const char* name;
        const char* gstin;
        bool gstOnBills;
        double gst;  // the bill's tax, split in halves
        bool creditNote;
        const char* title;  // nullptr: no title
    };
    // Each of the last four cases departs from the first in one respect: no tax, no GSTIN, the
    // setting switched off, or a credit note. That shows which condition takes the title "Tax
    // Invoice" away, and that only the missing tax puts another title in its place.
    const Case cases[] = {
        {"registered, taxed", "27AAAAA0000A1Z5", true, 12.24, false, "Tax Invoice"},
        {"registered, exempt goods only", "27AAAAA0000A1Z5", true, 0, false, "Bill of Supply"},
        {"no GSTIN", "", true, 12.24, false, nullptr},
        {"GST off the bills", "27AAAAA0000A1Z5", false, 12.24, false, nullptr},
        {"a credit note", "27AAAAA0000A1Z5", true, -12.24, true, nullptr},
    };
    const QStringList titles{QStringLiteral("Tax Invoice"), QStringLiteral("Bill of Supply")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop = upiShop();
        shop.gstNumber = QString::fromLatin1(c.gstin);
        Bill bill = splitBill();
        // A tax of 12.24 becomes 6.12 for each half; the credit note carries the same figures
        // below zero.
        bill.gstAmount = c.gst, bill.cgstAmount = c.gst / 2, bill.sgstAmount = c.gst / 2;
        if (c.creditNote) bill.billNo = QStringLiteral("CN-INV-1-01"), bill.total = -257;
        const QStringList texts = EscPosStream::decode(receipt(bill, shop, {.gstOnBills = c.gstOnBills})).textLines();
        for (const QString& title : titles) {
            // Both titles are looked for in each case, so printing the wrong one fails as surely
            // as printing none. A null title makes the expectation false for both.
            const bool expected = c.title && title == QLatin1String(c.title);
            EXPECT_EQ(texts.contains(title), expected) << title.toStdString();
        }
    }
}

TEST_F(ReceiptComposerTest, BothLayoutsShowTheTaxByKindWithItsRate) {
    struct Case {
        const char* name;
        std::function<void(Bill&)> tax;
        std::vector<std::pair<const char*, double>> shown;
    };
    // The first two amounts are the tax contained in 257: 257 × 18 / 118 = 39.20, halved to 19.60,
    // and 257 × 12 / 112 = 27.54, which stays whole as IGST. The rates in the labels follow the
    // same split: 18% shows as 9% twice, while 12% is shown undivided.
    const Case cases[] = {
        {"within the state, every line at 18%",
         [](Bill& b) {
             // The rate is put on the lines here and the bill's own percentage is left alone, so
             // the 9% in the label has to come from the lines agreeing with one another.
             for (BillLineItem& item : b.items) item.gstRate = 18;
             b.gstAmount = 39.2, b.cgstAmount = 19.6, b.sgstAmount = 19.6;
         },
         {{"CGST (9%)", 19.60}, {"SGST (9%)", 19.60}}},
        {"interstate, the bill's flat rate", [](Bill& b) { b.gstPercent = 12, b.gstAmount = b.igstAmount = 27.54, b.isInterstate = true; },
         {{"IGST (12%)", 27.54}}},
        {"lines at two rates: the kinds without a rate",
         [](Bill& b) {
             // With 5% on one line and 18% on the other, no single percentage would be true for
             // the whole bill, so the expected labels carry none.
             b.items[0].gstRate = 5, b.items[1].gstRate = 18;
             b.gstAmount = 35, b.cgstAmount = 17.5, b.sgstAmount = 17.5;
         },
         {{"CGST", 17.50}, {"SGST", 17.50}}},
    };
    for (const bool kirana : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kirana ? " (shop counter)" : " (dining)"));
            Bill bill = splitBill();
            c.tax(bill);
            // The shop-counter form's rupee sign makes its lines pictures; the dining form's stay text.
            const EscPosStream stream = EscPosStream::decode(receipt(bill, upiShop(), {.kiranaLayout = kirana}));
            const QList<QImage> rasters = stream.rasters();
            const QStringList texts = stream.textLines();
            const auto printed = [&](const QString& label, double amount) {
                const QString money = QString::number(amount, 'f', 2);
                if (kirana) return rasters.contains(leftRight(label, QStringLiteral("₹") + money));
                // The third condition is the strict one. For the label "CGST" a line reading "CGST
                // (9%)" with its amount passes the first two, since a space follows the word there
                // too; what lies after the label must be the amount and nothing else.
                return std::ranges::any_of(texts, [&](const QString& text) {
                    return text.startsWith(label + u' ') && text.endsWith(u' ' + money) &&
                           text.mid(label.size()).trimmed() == money;
                });
            };
            for (const auto& [label, amount] : c.shown) EXPECT_TRUE(printed(QString::fromLatin1(label), amount)) << label;
            // Once the tax is shown by kind, a plain GST line with the sum would state the same
            // money a second time.
            EXPECT_FALSE(printed(QStringLiteral("GST"), bill.gstAmount));
        }
    }
}

TEST_F(ReceiptComposerTest, DensityFontAndShopNameOpenTheReceipt) {
    struct Case {
        BillPrintDarkness darkness;
        QByteArray opening;
        bool strikeOff;
    };
    // Light and normal expect the same opening. Dark differs from them in two values, 2 and 24
    // where they have 1 and 20, and in the additional 27, 71, 1.
    const Case cases[] = {
        {BillPrintDarkness::dark, bytes({27, 64, 27, 55, 2, 24, 4, 27, 71, 1, 27, 77, 0, 29, 33, 0, 27, 51, 24}), false},
        {BillPrintDarkness::light, bytes({27, 64, 27, 55, 1, 20, 4, 27, 77, 0, 29, 33, 0, 27, 51, 24}), true},
        {BillPrintDarkness::normal, bytes({27, 64, 27, 55, 1, 20, 4, 27, 77, 0, 29, 33, 0, 27, 51, 24}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.darkness));
        const QByteArray out = receipt(splitBill(), upiShop(), {.darkness = c.darkness});
        // The opening must be the very first bytes, with 27, 97, 1 directly after it, the same
        // bytes the plain slip test expects in front of a centred line.
        EXPECT_TRUE(out.startsWith(c.opening + bytes({27, 97, 1})));
        const QByteArray nameFrame = bytes({27, 71, 1, 27, 69, 1, 29, 33, 0});
        // With dark, 27, 71, 1 already stands in the opening, so it is not expected again in front
        // of the name, and 27, 71, 0 must not occur anywhere in the receipt. The other two send
        // both.
        EXPECT_EQ(out.contains(nameFrame), c.strikeOff);
        EXPECT_EQ(out.contains(bytes({27, 71, 0})), c.strikeOff);
    }
    // The name is a title bitmap even in English.
    const QImage title = drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.align(EscPosAlign::center);
        b.bold(true);
        b.textSize({.title = true});
        b.text("Ganesh Stores");
    });
    // Taking the first raster also checks the position: no other picture may be printed above the
    // shop's name.
    EXPECT_EQ(EscPosStream::decode(receipt(splitBill(), upiShop())).rasters().value(0), title);
}

TEST_F(ReceiptComposerTest, OnlyALocalBillNumberGetsTheProvisionalLine) {
    // At 43 characters the notice is longer than a 58 mm line and is drawn because of its dash.
    // The helper returns the picture of its first line, which is enough to tell whether the notice
    // was printed.
    const QImage provisional = textLine(QStringLiteral("PROVISIONAL — joins the shop series on sync"));
    for (const auto& [number, expected] : {std::pair{"INV-AB12-0042", true}, std::pair{"INV/25-26/01042", false}}) {
        SCOPED_TRACE(number);
        Bill bill = splitBill();
        bill.billNo = QString::fromLatin1(number);
        const EscPosStream stream = EscPosStream::decode(receipt(bill, upiShop()));
        EXPECT_EQ(stream.rasters().contains(provisional), expected);
        // Too long for one 58 mm line with the time, the number keeps a line of its own.
        const QStringList lines = stream.textLines();
        const qsizetype at = lines.indexOf(QStringLiteral("Bill: ") + QString::fromLatin1(number));
        ASSERT_GE(at, 0);
        // The date and time take 17 characters, and 15 spaces in front bring them to the right
        // edge at 32. "Bill: " with the shorter number is already 19 long, and 19 + 17 = 36 would
        // not fit on one line.
        EXPECT_EQ(lines.value(at + 1), QString(15, QLatin1Char(' ')) + "05/03/26 02:45 PM");
    }
}

TEST_F(ReceiptComposerTest, ThePaymentQrAsksForTheUpiPartOrTheTotalAndNeverOnAVoidedBill) {
    const QList<QImage> split = EscPosStream::decode(receipt(splitBill(), upiShop())).rasters();
    // The QR asks for 100, the UPI part, not for the 257 of the bill; the caption below must name
    // the same amount.
    EXPECT_TRUE(split.contains(qrOf(100, "INV/25-26/01042")));
    EXPECT_TRUE(split.contains(textLine(QStringLiteral("Scan UPI · ₹100.00"), true, EscPosAlign::center)));

    Bill cash = splitBill();
    // With no UPI part the amount falls back to the whole total, even though this bill is recorded
    // as paid in cash.
    cash.cardAmount = cash.upiAmount = cash.dueAmount = 0;
    cash.cashAmount = 257;
    EXPECT_TRUE(EscPosStream::decode(receipt(cash, upiShop())).rasters().contains(qrOf(257, "INV/25-26/01042")));

    Bill voided = cash;
    // The flag is the one difference from the bill whose QR was found just above, so a missing QR
    // can only come from the voiding.
    voided.isVoided = true;
    const QList<QImage> rasters = EscPosStream::decode(receipt(voided, upiShop())).rasters();
    EXPECT_FALSE(rasters.contains(qrOf(257, "INV/25-26/01042")));
    // The check above knows only the QR for 257. This one goes by height, so a QR for another
    // amount or with other contents is caught too.
    for (const QImage& raster : rasters) EXPECT_LT(raster.height(), 100);
}

TEST_F(ReceiptComposerTest, AShopQrPictureStandsInOnlyWithoutAUpiId) {
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Saved beside the test program, because the shop refers to its picture by path and the
    // composer has to read it from disk.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("receipt_pay_qr_test.png");
    ASSERT_TRUE(picture.save(path));
    // Counts the pictures higher than 200 dots, which separates a QR picture from drawn lines of
    // text.
    const auto tallRasters = [](const QByteArray& out) {
        qsizetype tall = 0;
        for (const QImage& raster : EscPosStream::decode(out).rasters()) tall += raster.height() > 200;
        return tall;
    };
    Shop both = upiShop();
    both.payQrPath = path;
    // With both a UPI ID and a picture set, the QR made from the ID is printed, carrying the
    // amount that a fixed picture cannot.
    EXPECT_TRUE(EscPosStream::decode(receipt(splitBill(), both)).rasters().contains(qrOf(100, "INV/25-26/01042")));

    Shop pictureOnly = both;
    pictureOnly.upiId.clear();
    Bill free = splitBill();
    // Nothing is left to pay here, and the shop's picture is still expected: it stands for the
    // shop and not for an amount.
    free.total = 0;
    free.cashAmount = free.cardAmount = free.upiAmount = free.dueAmount = 0;
    const QByteArray out = receipt(free, pictureOnly);
    // The saved picture is 40 pixels high, so it is found by this count only because it is
    // enlarged for printing.
    EXPECT_EQ(tallRasters(out), 1);  // the 276-dot picture
    EXPECT_TRUE(EscPosStream::decode(out).textLines().contains("Scan to Pay"));
    // The checks since the file was saved are of the kind that lets the test go on after a
    // failure, so the picture is removed in that case as well.
    QFile::remove(path);
}

TEST_F(ReceiptComposerTest, TheReceiptEndsWithTheFooterFiveFeedsAndACut) {
    const QByteArray out = receipt(splitBill(), upiShop());
    // The number is the one support number of the build.
    EXPECT_TRUE(out.endsWith(bytes({27, 77, 1, 29, 33, 0}) + "Powered by Morvane POS " +
                             supportPhoneNumber().toLatin1() + "\n" +
                             bytes({27, 77, 0, 29, 33, 0, 10, 10, 10, 10, 10, 29, 86, 1})));
    EXPECT_TRUE(EscPosStream::decode(out).textLines().contains("Thank you! Visit again"));
}

TEST_F(ReceiptComposerTest, ADevanagariItemMakesOnlyItsOwnLineABitmap) {
    Bill bill = splitBill();
    // Subtotal and total stay at 257, since this test reads item lines and no sums. The new line's
    // own amount is 2 × 28 = 56.
    bill.items.append(line("दूध", 28, 2));
    for (const PrinterPaperSize paper : {PrinterPaperSize::mm58, PrinterPaperSize::mm80}) {
        SCOPED_TRACE(paperSizeLabel(paper).toStdString());
        const QImage expected =
            drawn(paper, [](EscPosBuilder& b) { b.lineItemQtyRateAmt("दूध", "2", "28.00", "56.00"); });
        // Also guards the comparison below: had the builder sent text in place of a picture, the
        // expected image would be null, with a width of 0.
        EXPECT_EQ(expected.width(), paperWidthDots(paper));
        const EscPosStream stream = EscPosStream::decode(ReceiptComposer(paper).compose(bill, upiShop(), {}));
        EXPECT_TRUE(stream.rasters().contains(expected));
        // The Latin line of the same bill must still go out as text. Each paper has its own column
        // widths, hence two spellings of the same row.
        EXPECT_TRUE(stream.textLines().contains(paper == PrinterPaperSize::mm58 ? "Tea             2  20.00   40.00"
                                                                                 : "Tea                           2   20.00    40.00"));
    }
}

TEST_F(ReceiptComposerTest, InHindiEveryTextLineIsABitmap) {
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    const EscPosStream stream = EscPosStream::decode(receipt(splitBill(), upiShop(), {.kiranaLayout = true}));
    for (const QString& text : stream.textLines()) {
        SCOPED_TRACE(text.toStdString());
        // What may stay text under Hindi are blank lines, rules of 32 dashes or dots and the
        // "Powered by" line; any other text means that a line escaped drawing.
        EXPECT_TRUE(text.isEmpty() || text == QString(32, '-') || text == QString(32, '.') ||
                    text.startsWith("Powered by"));
    }
    // The words of the receipt are Hindi too: the heading of the lines, the tenders and the thanks.
    const QList<QImage> rasters = stream.rasters();
    EXPECT_TRUE(rasters.contains(drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        // Bold has to be set here as on the receipt: the strokes differ, and a picture in the
        // normal weight would not be equal.
        b.bold(true);
        b.lineItemQtyRateAmt("आइटम", "मात्रा", "दर", "रकम");
    })));
    EXPECT_TRUE(rasters.contains(drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.lineLeftRight("नकद", "₹100.00");
    })));
    EXPECT_TRUE(rasters.contains(drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.lineLeftRight("बकाया", "₹27.00");
    })));
    EXPECT_TRUE(rasters.contains(drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.align(EscPosAlign::center);
        b.text("धन्यवाद! फिर पधारें");
    })));
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("test_output");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The picture is kept for looking at; the test itself checks only that it could be written.
    EXPECT_TRUE(tools::PaperRollRenderer::render(stream).save(QDir(folder).filePath("receipt_hindi_58mm.png")));
}

TEST_F(ReceiptComposerTest, AHindiOrMarathiReceiptSaysNothingInEnglishButNamesAndCodes) {
    Bill bill = splitBill();
    bill.items.append(line("Parle-G", 9, 3, 10));  // sold below its MRP: the receipt says what was saved
    // Three packets at 9 add 27 to subtotal, total and cash alike: 284 in all, of which 127 in
    // cash, so the tenders still cover the bill. Against the MRP of 10 the customer saves 3 × 1 =
    // 3.
    bill.subtotal += 27;
    bill.total += 27;
    bill.cashAmount += 27;
    // Makes sure the line about the saving is really due; without it the test could pass and never
    // have looked at that wording.
    ASSERT_TRUE(bill.hasYouSaved());
    struct Case {
        AppLang::Value lang;
        bool kirana;
        const char* copy;
    };
    // Each language goes through both layouts. One case asks for the copy type "both", so the
    // wording that goes with it is examined too.
    const Case cases[] = {
        {AppLang::hi, true, "customer"}, {AppLang::hi, false, "customer"}, {AppLang::mr, true, "both"},
        {AppLang::mr, false, "customer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(AppLang(c.lang).code()).arg(c.kirana).arg(c.copy).toStdString());
        AppLanguageSettings::listenable().setValue(c.lang);
        // Reads the texts from the layout itself, because a Hindi or Marathi receipt is printed as
        // pictures, from which no words can be read back.
        const QStringList lines = ReceiptLayout::lines(PrinterPaperSize::mm58, {}, bill, upiShop(),
                                                       {.kiranaLayout = c.kirana},
                                                       {.copyType = QString::fromLatin1(c.copy)});
        // With few or no lines the loop below would have next to nothing to examine and would
        // pass.
        ASSERT_GE(lines.size(), 12) << "the receipt says too little";
        for (const QString& text : lines)
            EXPECT_FALSE(test::holdsEnglish(text, {QStringLiteral("Tea"), QStringLiteral("Samosa"), QStringLiteral("Parle-G"),
                                                   QStringLiteral("ganesh@upi")}))
                << text.toStdString();
    }
}

TEST_F(ReceiptComposerTest, ATableLinePrintsOnlyForADineInBill) {
    Bill dineIn = splitBill();
    dineIn.tableId = QStringLiteral("t5");
    dineIn.tableLabel = QStringLiteral("T5");
    // The label "T5" prints without its T, as the word "Table" is already there.
    EXPECT_TRUE(EscPosStream::decode(receipt(dineIn, upiShop())).textLines().contains("Table: 5"));
    Bill takeaway = dineIn;
    // The label stays "T5" and only the ID is cleared, so it is the ID that makes a bill a dine-in
    // bill.
    takeaway.tableId.clear();
    for (const QString& text : EscPosStream::decode(receipt(takeaway, upiShop())).textLines())
        EXPECT_FALSE(text.startsWith("Table"));
}

TEST_F(ReceiptComposerTest, TheTestPageShowsEveryPartOfTheShopCounterReceipt) {
    // The shop's name is blank, so the sample's own name stands in, as the QR further down shows.
    // The time is the current one, and none of the checks reads it. The settings do not ask for
    // the shop-counter form; the test print does that by itself.
    const QByteArray out = m_composer.composeTestPrint(" ", {.gstOnBills = true}, QDateTime::currentDateTime());
    const EscPosStream stream = EscPosStream::decode(out);
    const QStringList lines = stream.textLines();
    for (const char* expected : {"12 Market Road, Andheri", "GSTIN: 27ABCDE1234F1Z0", "TOKEN", "014",
                                 "Cust GSTIN: 27AAAPZ9999Q1Z3", "Batch B24091", "Exp 31/03/2027", "S/N SN-1182",
                                 "Items: 4                  Qty: 7", "YOU SAVED Rs. 53.20", "morvanedemo@upi"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(lines.contains(QString::fromLatin1(expected)));
    }
    const QList<QImage> rasters = stream.rasters();
    // The figures follow from one another: 272.00 less 10% is 244.80; 5% tax on that is 12.24,
    // halved to 6.12; 244.80 + 12.24 = 257.04, and rounding off -0.04 gives 257.00. The tenders,
    // 100 + 100 + 30 + 27, make the same sum.
    for (const auto& [left, right] : {std::pair{"Subtotal", "₹272.00"}, std::pair{"Discount 10%", "₹27.20"},
                                      std::pair{"CGST (2.5%)", "₹6.12"}, std::pair{"SGST (2.5%)", "₹6.12"},
                                      std::pair{"Round off", "₹-0.04"},
                                      std::pair{"CASH", "₹100.00"}, std::pair{"UPI", "₹100.00"},
                                      std::pair{"CARD", "₹30.00"}, std::pair{"DUE", "₹27.00"}}) {
        SCOPED_TRACE(left);
        EXPECT_TRUE(rasters.contains(leftRight(QString::fromUtf8(left), QString::fromUtf8(right))));
    }
    const QImage total = drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.bold(true);
        b.textSize({.large = true});
        b.lineLeftRight("TOTAL", "₹257.00");
    });
    EXPECT_TRUE(rasters.contains(total));
    EXPECT_TRUE(rasters.contains(drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        // The sample bill is a split as well, so its QR asks for the UPI part of 100 and not for
        // the total.
        b.qrRaster(UpiPayHelper::buildUri("Morvane Demo Store", "morvanedemo@upi", 100, "INV/25-26/01042"));
    })));

    // The picture of the roll, for a look by eye.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("test_output");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(tools::PaperRollRenderer::render(stream).save(QDir(folder).filePath("test_page_58mm.png")));

    // Without GST on bills neither GSTIN prints; the bill's own GST amount still does.
    const QStringList plain = EscPosStream::decode(m_composer.composeTestPrint("Ganesh", {}, QDateTime::currentDateTime()))
                                  .textLines();
    // Covers the shop's GSTIN and the customer's, since the one setting governs both.
    EXPECT_FALSE(plain.contains("GSTIN: 27ABCDE1234F1Z0"));
    EXPECT_FALSE(plain.contains("Cust GSTIN: 27AAAPZ9999Q1Z3"));
}

// Runs without a fixture, as nothing is drawn. The default line is compared in English, so this
// depends on the other tests putting the language back.
TEST(ReceiptBrandFooter, TheThankYouLine) {
    struct Case {
        const char* footer;
        const char* line;
    };
    // In the third footer the blank middle line is dropped and the rest is joined by one space,
    // since "thank" and "visit" both occur. The second is a single line and returns trimmed before
    // those words are looked for. The last has neither word and keeps its line break.
    const Case cases[] = {
        {"  ", "Thank you! Visit again"},
        {" Come again ", "Come again"},
        {"Thank you\n  \n Please visit again ", "Thank you Please visit again"},
        {"GST extra\nNo returns", "GST extra\nNo returns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footer);
        EXPECT_EQ(ReceiptBrandFooter::thanksLine(QString::fromLatin1(c.footer)), QString::fromLatin1(c.line));
    }
}

// Kitchen tickets ------------------------------------------------------------------------------

KotTicket ticket(QList<KotTicketLine> lines) {
    KotTicket kot;
    kot.id = QStringLiteral("k1");
    // Printed with zeros in front to four digits, as "KOT #0007".
    kot.kotNumber = 7;
    kot.createdAt = QDateTime(QDate(2026, 3, 5), QTime(9, 5));
    kot.lines = std::move(lines);
    return kot;
}

KotTicketLine kotLine(const char* name, double quantity, const char* note = "") {
    KotTicketLine l;
    l.name = QString::fromUtf8(name);
    l.quantity = quantity;
    l.note = QString::fromUtf8(note);
    return l;
}

TEST(KitchenTicketLayout, OrderTypesAndLocations) {
    struct Case {
        const char* orderType;
        const char* label;
        const char* normalized;
        const char* location;
    };
    // Without an order type the label decides: "T5" means dine-in, "TOKEN 12" a token, and no
    // label a takeaway. In the location a leading T gives way to the word TABLE, a label that
    // already says TOKEN or TKN is kept as it is, and a name such as "Patio" is put in capitals
    // behind the word. A type that matches none of the known ones, like "Delivery", is kept in
    // capitals and located by table.
    const Case cases[] = {
        {"", "T5", "DINE-IN", "TABLE 5"},          {"", "TOKEN 12", "TOKEN", "TOKEN 12"},
        {"", "", "TAKEAWAY", "TOKEN —"},           {" dine in ", "", "DINE-IN", "TABLE —"},
        {"Parcel", "12", "TAKEAWAY", "TOKEN 12"},  {"take-away", "tkn 3", "TAKEAWAY", "TKN 3"},
        {"Delivery", "T5", "DELIVERY", "TABLE 5"}, {"dine-in", "Patio", "DINE-IN", "TABLE PATIO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderType + std::string("|") + c.label);
        // The type is normalised first because the location is worked out from the normalised
        // word: "Parcel" has to become "TAKEAWAY" before "12" can read "TOKEN 12".
        const QString normalized =
            KitchenTicketLayout::normalizeOrderType(QString::fromLatin1(c.orderType), QString::fromLatin1(c.label));
        EXPECT_EQ(normalized, QString::fromLatin1(c.normalized));
        EXPECT_EQ(KitchenTicketLayout::formatKotLocation(normalized, QString::fromLatin1(c.label)),
                  QString::fromUtf8(c.location));
    }
    // With a width of 4 the eight letters "cdefghij" are cut into "cdef" and "ghij". They start on
    // a new line rather than filling up the one with "ab", and "kl" no longer fits behind "ghij".
    EXPECT_EQ(KitchenTicketLayout::wrapWords("ab cdefghij kl", 4), (QStringList{"ab", "cdef", "ghij", "kl"}));
}

class KitchenTicketTest : public ::testing::Test {
protected:
    void SetUp() override { test::needApplication(); }
    void TearDown() override { AppLanguageSettings::listenable().setValue(AppLang::en); }
    ReceiptComposer m_composer{PrinterPaperSize::mm58};
};

TEST_F(KitchenTicketTest, LongTitlesWrapUnderTheirQuantityAndNotesSplitIntoParts) {
    // The note holds both separators, a middle dot and a semicolon; each ends a part, and the
    // separators themselves are not printed.
    const KotTicket kot = ticket({kotLine("Paneer butter masala with extra cheese", 2, "less oil · no onion; extra spicy")});
    const QByteArray out = m_composer.composeKitchenTicket(kot, {.tableLabel = "T5", .waiterName = " Ravi "});
    const EscPosStream stream = EscPosStream::decode(out);
    EXPECT_TRUE(stream.problems().isEmpty());
    const QStringList lines = stream.textLines();
    // "2 x Paneer butter masala with" is 29 characters, and " extra" would make 35, beyond the 32
    // of the paper. What is left over goes below with an indent of three spaces, the same as the
    // note's parts.
    const qsizetype first = lines.indexOf("2 x Paneer butter masala with");
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.mid(first, 5), (QStringList{"2 x Paneer butter masala with", "   extra cheese", "   less oil",
                                                "   no onion", "   extra spicy"}));
    EXPECT_TRUE(lines.contains("KOT #0007                TABLE 5"));
    // No order type was given, so "DINE-IN" is concluded from the table label.
    EXPECT_TRUE(lines.contains("DINE-IN           05/03 09:05 AM"));
    EXPECT_TRUE(lines.contains("Staff: Ravi"));
    // Returns the style of the first item with exactly this text, or a default style if there is
    // none. The lines are therefore proved present above before their styles are compared.
    const auto styleOf = [&](const char* text) {
        for (const tools::EscPosStreamItem& item : stream.items())
            if (item.text == QLatin1String(text)) return item.style;
        return tools::EscPosTextStyle{};
    };
    EXPECT_TRUE(styleOf("2 x Paneer butter masala with").bold);
    EXPECT_FALSE(styleOf("   extra cheese").bold);
    // After the closing rule come two feeds and the cut, and nothing else, so the next ticket
    // starts on fresh paper.
    EXPECT_TRUE(out.endsWith(QByteArray(32, '-') + "\n" + bytes({10, 10, 29, 86, 1})));
}

// A move slip and a guest's QR ticket are kitchen tickets too: the same layout and cut, their
// heading saying where the order came from or whose it is in place of the table's KOT number.
TEST_F(KitchenTicketTest, AMoveSlipAndAQrTicketSayWhatTheyAreAboveTheSameLines) {
    struct Case {
        const char* name;
        KitchenTicketOptions options;
        const char* title;
        const char* heading;
    };
    // The heading's left side changes from case to case: the KOT number, the table the order left,
    // or the ticket's own number with the spaces around it trimmed. The right side is the present
    // table each time, and the padding between them still fills 32 characters.
    const Case cases[] = {
        {"a ticket", {.tableLabel = "T7"}, "KITCHEN ORDER", "KOT #0007                TABLE 7"},
        {"a move slip", {.tableLabel = "T7", .movedFrom = "T3"}, "TABLE MOVED", "FROM TABLE 3             TABLE 7"},
        {"a guest's QR order", {.tableLabel = "T4", .ticketNo = " QR 17 "}, "KITCHEN ORDER", "QR 17                    TABLE 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray out = m_composer.composeKitchenTicket(ticket({kotLine("Masala dosa", 2, "")}), c.options);
        const QStringList lines = EscPosStream::decode(out).textLines();
        // The title has to be the first text on the paper, so that a cook sees a move slip for
        // what it is before reading the dishes.
        EXPECT_EQ(lines.value(0), QString::fromLatin1(c.title)) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.heading))) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("2 x Masala dosa"));
        EXPECT_TRUE(out.endsWith(bytes({10, 10, 29, 86, 1})));
    }
}

TEST_F(KitchenTicketTest, ItsLettersGoAsTheBytesOfThePrintersCodePage) {
    // The printer prints from PC437, where "é" is 0x82 and "·" 0xFA; their ISO 8859-1 bytes,
    // 0xE9 and 0xB7, print "Θ" and "╖" there.
    const QByteArray out = m_composer.composeKitchenTicket(
        ticket({kotLine("Café latte · Large", 1, "Size: Full · Sugar: Less")}), {.tableLabel = "T5"});
    const EscPosStream stream = EscPosStream::decode(out);
    // Comes first because the byte checks below mean something only if the ticket went out as
    // text; a drawn one would lack the wrong bytes as well.
    ASSERT_TRUE(stream.rasters().isEmpty());
    // The space after each escape matters in the source too: a hexadecimal escape takes in as many
    // hex digits as follow it, and the space ends it.
    EXPECT_TRUE(out.contains("1 x Caf\x82 latte \xFA Large\n")) << out.toHex().toStdString();
    EXPECT_FALSE(out.contains('\xB7'));
    EXPECT_FALSE(out.contains('\xE9'));
    const QStringList lines = stream.textLines();
    // The middle dot stays in the item's name, where it is plain text, but in the note it
    // separates parts and so does not appear.
    for (const char* line : {"1 x Café latte · Large", "   Size: Full", "   Sugar: Less"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;

    // A sign the code page lacks is drawn, with the rest of the ticket, never sent as a byte.
    const QByteArray drawnTicket = m_composer.composeKitchenTicket(ticket({kotLine("Chai", 2, "Kulhad \u00d7 2")}));
    // One multiplication sign in the note is enough to turn the line into a picture, so not even
    // its plain letters may be found among the bytes.
    EXPECT_FALSE(drawnTicket.contains("Kulhad"));
    EXPECT_FALSE(EscPosStream::decode(drawnTicket).rasters().isEmpty());
}

TEST_F(KitchenTicketTest, AWeighedItemPrintsItsQuantityToTheThousandth) {
    const KotTicket kot = ticket({kotLine("Paneer", 0.4), kotLine("Rice", 1.25), kotLine("Roti", 3)});
    const QStringList lines = EscPosStream::decode(m_composer.composeKitchenTicket(kot)).textLines();
    // Trailing zeros are left off: 0.4 rather than 0.400, and 3 without a decimal point.
    for (const char* line : {"0.4 x Paneer", "1.25 x Rice", "3 x Roti"}) EXPECT_TRUE(lines.contains(line)) << line;
}

TEST_F(KitchenTicketTest, AVoidSlipPrintsTheGivenLinesUnderItsTitle) {
    const KotTicket kot = ticket({kotLine("Tea", 2)});
    const QByteArray out = m_composer.composeKitchenTicket(
        kot, {.linesOverride = QList<KotTicketLine>{kotLine("Coffee", 1)}, .orderType = "Parcel", .voidSlip = true});
    const EscPosStream stream = EscPosStream::decode(out);
    const QStringList lines = stream.textLines();
    EXPECT_TRUE(lines.contains("VOID KOT"));
    EXPECT_TRUE(lines.contains("1 x Coffee"));
    EXPECT_FALSE(lines.contains("2 x Tea"));
    // Without a label the location has a dash, so the number line is a bitmap.
    EXPECT_TRUE(stream.rasters().contains(drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        // "Parcel" counts as a takeaway, so the missing label reads "TOKEN —" and not "TABLE —".
        // Bold must be set as on the slip, or the pictures differ.
        b.bold(true);
        b.lineLeftRight("KOT #0007", "TOKEN —");
    })));
}

TEST_F(KitchenTicketTest, InMarathiTheWholeTicketIsABitmapAndNothingIsCut) {
    AppLanguageSettings::listenable().setValue(AppLang::mr);
    // One word of 60 letters; with "1 x " in front it makes 64 characters, twice what a 58 mm line
    // of text holds, and it offers no space to wrap at.
    const QString longTitle(60, QLatin1Char('x'));
    const QByteArray out =
        m_composer.composeKitchenTicket(ticket({kotLine(longTitle.toLatin1().constData(), 1, "very long note part")}));
    const EscPosStream stream = EscPosStream::decode(out);
    for (const QString& text : stream.textLines()) EXPECT_TRUE(text.isEmpty() || text == QString(32, '-'));
    // The title wraps in the expected drawing as it does on the ticket. The helper hands back its
    // first picture, so this compares the beginning of the title.
    EXPECT_TRUE(stream.rasters().contains(drawn(PrinterPaperSize::mm58, [&](EscPosBuilder& b) {
        b.bold(true);
        b.text("1 x " + longTitle);
    })));
}

// A kitchen that reads Hindi or Marathi gets every heading of its slips in that language: the
// table, the order's type, the move and the staff, where they printed "TABLE 5" and "DINE-IN"
// beside the language's own title.
TEST_F(KitchenTicketTest, AHindiOrMarathiTicketSaysNothingInEnglishButNamesAndCodes) {
    struct Case {
        const char* name;
        KitchenTicketOptions options;
    };
    // Together the cases reach the headings a slip can have: station, token and staff, table and
    // takeaway, each with and without a label, and the move and void titles.
    const Case cases[] = {
        {"a table's ticket", {.stationName = "Tandoor", .tableLabel = "T5", .tokenNo = "12", .waiterName = "Ravi"}},
        {"a takeaway", {.orderType = "Parcel", .tableLabel = "7"}},
        {"a takeaway without a token", {.orderType = "TAKEAWAY"}},
        {"a table with no label", {.orderType = "DINE-IN"}},
        {"a move slip", {.tableLabel = "T5", .movedFrom = "T3"}},
        {"a void slip", {.tableLabel = "Patio", .voidSlip = true}},
    };
    // These words are printed as they were entered and so may stay in Latin letters. The station
    // and the table's name are listed in capitals because the ticket prints them that way.
    const QStringList kept = {QStringLiteral("Paneer tikka"), QStringLiteral("TANDOOR"), QStringLiteral("Ravi"),
                              QStringLiteral("PATIO"), QStringLiteral("less spicy")};
    for (const AppLang::Value lang : {AppLang::hi, AppLang::mr}) {
        AppLanguageSettings::listenable().setValue(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(AppLang(lang).code().toStdString() + " " + c.name);
            const QStringList lines = KitchenTicketLayout::lines(
                PrinterPaperSize::mm58, ticket({kotLine("Paneer tikka", 2, "less spicy")}), c.options);
            // A ticket with hardly any lines would get through the loop below unexamined.
            ASSERT_GE(lines.size(), 4) << "the ticket says too little";
            for (const QString& text : lines)
                EXPECT_FALSE(test::holdsEnglish(text, kept)) << text.toStdString();
        }
    }
    // The table and the type as the kitchen reads them, on the clock that needs no AM or PM.
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    const QStringList lines =
        KitchenTicketLayout::lines(PrinterPaperSize::mm58, ticket({kotLine("Chai", 1)}), {.tableLabel = "T5"});
    // In the list of texts the two sides of a line are joined by one space, without the padding
    // that a printed text line has between its columns.
    EXPECT_TRUE(lines.contains(QStringLiteral("KOT #0007 टेबल 5"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("डाइन-इन 05/03 09:05"))) << lines.join('|').toStdString();
}

// The first column with ink: where a drawn line's text begins.
int inkLeft(const QImage& image) {
    // Goes column by column from the left, so the first inked pixel found gives the left edge; a
    // blank image gives -1. Reading the pixel's index requires an indexed image, which the decoded
    // rasters are.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelIndex(x, y) == 1) return x;
    return -1;
}

TEST_F(KitchenTicketTest, ADrawnNoteKeepsItsIndentUnderItsItem) {
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    const QByteArray out = m_composer.composeKitchenTicket(
        ticket({kotLine("Paneer tikka", 2, "less spicy, no onion, extra mint chutney on the side please")}));
    const QList<QImage> rasters = EscPosStream::decode(out).rasters();
    const qsizetype item = rasters.indexOf(drawn(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.bold(true);
        b.text("2 x Paneer tikka");
    }));
    ASSERT_GE(item, 0);
    // Also keeps the two index accesses in the loop below within the list.
    ASSERT_GT(rasters.size(), item + 2);  // the note wraps onto two lines
    // Compares the note's left edge with the item's instead of with a fixed column, so a margin
    // common to both cancels out. A blank picture would give a negative difference and fail.
    for (qsizetype note = item + 1; note <= item + 2; ++note)
        EXPECT_GE(inkLeft(rasters[note]) - inkLeft(rasters[item]), 10) << note;
}

TEST_F(KitchenTicketTest, TokenSlipsLeaveOutBlankPartsAndPlainSlipsCentreOnlyTheFirstLine) {
    // The shop's name comes with spaces around it and the token is nothing but spaces: the first
    // must be trimmed, the second must leave out both its caption and its number.
    const QByteArray token = m_composer.composeTokenSlip("INV-AB12-0042", " Ganesh Stores ", "T5", "  ");
    const EscPosStream slip = EscPosStream::decode(token);
    EXPECT_EQ(slip.textLines().mid(0, 3), (QStringList{"Ganesh Stores", "Bill: INV-AB12-0042", "Table: 5"}));
    EXPECT_FALSE(slip.textLines().contains("TOKEN"));
    // The only bitmaps are the provisional line's, wrapped to the paper.
    EscPosBuilder provisional(PrinterPaperSize::mm58);
    provisional.align(EscPosAlign::center);
    provisional.text(QStringLiteral("PROVISIONAL — joins the shop series on sync"));
    // The two lists must be equal as a whole, so a missing line of the notice fails, and so does
    // any other picture on the slip.
    EXPECT_EQ(slip.rasters(), EscPosStream::decode(provisional.bytes()).rasters());
    EXPECT_EQ(slip.items()[0].style.align, 1);

    const QByteArray plain = m_composer.composePlain({"A", "B", "C"});
    // Compared byte for byte: 27, 97, 0 is sent once, before "B", and "C" gets the left alignment
    // by inheriting it. The two line feeds at the end come from the cut.
    EXPECT_EQ(plain, bytes({27, 64, 27, 97, 1}) + "A\n" + bytes({27, 97, 0}) + "B\nC\n" + bytes({10, 10, 29, 86, 1}));
}

}  // namespace
}  // namespace morvane
