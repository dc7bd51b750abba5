// The spooler outlet: which queue a print goes to, the plain slip's bytes, and receipts that
// travel through a real CUPS scheduler to a printer on a socket, byte for byte.
#include "core/printer/transport/windows_receipt_print.h"

#include <gtest/gtest.h>

#include "core/i18n/app_language_settings.h"
#include "core/printer/platform/cups_raw_spooler.h"
#include "core/printer/receipt/receipt_composer.h"
#include "tests/support/fake_raw_spooler.h"
#include "tests/support/private_cups.h"
#include "tests/support/started_task.h"
#include "tests/support/widget_application.h"
#include "tools/escpos_viewer/esc_pos_stream.h"

namespace morvane {
namespace {

// Takes numbers because a zero, as in 27, 69, 0, would end a plain string literal early.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

WindowsInstalledPrinter queue(const char* name, bool isDefault = false, bool available = true) {
    return {.name = QString::fromUtf8(name), .isDefault = isDefault, .isAvailable = available};
}

// The amounts agree (2 x 20 = 40, all cash), and the fixed date makes two compositions of this
// bill identical, which the byte comparisons below depend on.
Bill sampleBill() {
    Bill bill;
    bill.id = "b1";
    bill.billNo = "INV/42";
    bill.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 45));
    bill.items = {BillLineItem{.name = "Tea", .price = 20, .quantity = 2}};
    bill.subtotal = 40;
    bill.total = 40;
    bill.cashAmount = 40;
    bill.tokenNo = "12";
    return bill;
}

class WindowsReceiptPrintTest : public ::testing::Test {
protected:
    // Lines drawn as bitmaps need a Qt application object.
    void SetUp() override { test::needApplication(); }
    // The language is shared by the whole process, so it goes back to English for whichever test
    // runs after the Hindi one.
    void TearDown() override { AppLanguageSettings::listenable().setValue(AppLang::en); }

    // tokenOnBill is reached through the fixture, so a test can flip it after building the outlet.
    // The outlet must not outlive the fixture or the spooler passed in.
    WindowsReceiptPrint outlet(RawSpooler& spooler) {
        return WindowsReceiptPrint({.spooler = spooler,
                                    .receiptSettings = [] { return ReceiptPrintSettings{}; },
                                    .tokenOnBill = [this] { return tokenOnBill; }});
    }

    test::FakeRawSpooler fake;
    bool tokenOnBill = true;
};

TEST_F(WindowsReceiptPrintTest, AThermalQueueIsPreferredOverTheDefaultOfficePrinter) {
    struct Case {
        const char* name;
        QList<WindowsInstalledPrinter> queues;
        std::optional<QString> chosen;
    };
    // In the first five rows the losing queue is listed first, so taking queues by position alone
    // would fail. "XP-80 Thermal" is found by "thermal", since "xp-80" is not one of the known
    // name parts. "pos-58 usb" wins from second place because the 58 mm names are sought through
    // the whole list before the others.
    const Case cases[] = {
        {"thermal before default", {queue("Office LaserJet", true), queue("POS58 Printer")}, "POS58 Printer"},
        {"second pass before default", {queue("Office", true), queue("XP-80 Thermal")}, "XP-80 Thermal"},
        {"first pass before second", {queue("Thermal 80"), queue("pos-58 usb")}, "pos-58 usb"},
        {"default when none is thermal", {queue("Brother"), queue("Office", true)}, "Office"},
        {"available when none is default", {queue("Off", false, false), queue("Brother")}, "Brother"},
        {"first as the last choice", {queue("A", false, false), queue("B", false, false)}, "A"},
        {"nothing installed", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowsReceiptPrint::choose(c.queues), c.chosen);
    }
}

TEST_F(WindowsReceiptPrintTest, AGivenQueueIsUsedTrimmedWithoutListing) {
    WindowsReceiptPrint print = outlet(fake);
    EXPECT_EQ(test::finish(print.resolvePrinter(QStringLiteral("  Counter  "))), "Counter");
    // A given name must cost no spooler call at all.
    EXPECT_EQ(fake.listings, 0);
    // Blanks alone mean no name, so the outlet lists the queues once and finds none in the fake.
    EXPECT_EQ(test::finish(print.resolvePrinter(QStringLiteral("  "))), std::nullopt);
    EXPECT_EQ(fake.listings, 1);
}

// Covers both ways to a queue: printBill resolves it itself, while printLines leaves that to
// printBytes. The slip has text, so only the missing queue can stop it.
TEST_F(WindowsReceiptPrintTest, NoQueueMeansNoPrint) {
    WindowsReceiptPrint print = outlet(fake);
    EXPECT_FALSE(test::finish(print.printBill(sampleBill(), 32, std::nullopt, {})));
    EXPECT_FALSE(test::finish(print.printLines({"KITCHEN"}, std::nullopt, "KOT 1", PrinterPaperSize::mm58)));
    EXPECT_TRUE(fake.jobs.isEmpty());
}

TEST_F(WindowsReceiptPrintTest, APlainSlipCentresAndBoldsOnlyItsFirstLine) {
    const QByteArray two = WindowsReceiptPrint::slipBytes({"KITCHEN", "KOT 3"}, PrinterPaperSize::mm58);
    // 27, 64 resets the printer, 27, 97, 1 centres and 27, 69, 1 turns bold on. Before the second
    // line bold goes off first and then the alignment returns to the left, in the order slipBytes
    // calls them. Of the five line ends after "KOT 3" one is its own and four are the feed.
    EXPECT_EQ(two, bytes({27, 64, 27, 97, 1, 27, 69, 1}) + "KITCHEN\n" + bytes({27, 69, 0, 27, 97, 0}) +
                       "KOT 3\n\n\n\n\n");
    // A single line is never followed by the change back to plain text.
    EXPECT_EQ(WindowsReceiptPrint::slipBytes({"ONLY"}, PrinterPaperSize::mm58),
              bytes({27, 64, 27, 97, 1, 27, 69, 1}) + "ONLY\n\n\n\n\n");
    // No lines still give the setup and the feed, so the result is not empty and printBytes would
    // send it.
    EXPECT_EQ(WindowsReceiptPrint::slipBytes({}, PrinterPaperSize::mm58), bytes({27, 64, 27, 97, 1, 27, 69, 1}) + "\n\n\n\n");
}

TEST_F(WindowsReceiptPrintTest, TextThePrinterFontLacksIsDrawnNotPrintedAsQuestionMarks) {
    const QByteArray slip = WindowsReceiptPrint::slipBytes({"KITCHEN", "2  पनीर टिक्का ₹"}, PrinterPaperSize::mm58);
    const tools::EscPosStream stream = tools::EscPosStream::decode(slip);
    EXPECT_TRUE(stream.problems().isEmpty());
    EXPECT_EQ(stream.rasters().size(), 1);
    // The drawn line leaves no text of its own; the four empty entries are the closing feed.
    EXPECT_EQ(stream.textLines(), (QStringList{"KITCHEN", "", "", "", ""}));

    // In Hindi both lines are drawn although the printer's font has all their letters, hence two
    // bitmaps.
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    EXPECT_EQ(tools::EscPosStream::decode(WindowsReceiptPrint::slipBytes({"KITCHEN", "KOT 3"}, PrinterPaperSize::mm58))
                  .rasters()
                  .size(),
              2);
}

TEST_F(WindowsReceiptPrintTest, AReceiptIsComposedForThePaperOfItsLineWidth) {
    fake.queues = {queue("POS58")};
    WindowsReceiptPrint print = outlet(fake);
    // One width on each side of the limit of 40.
    for (const auto& [chars, paper] : {std::pair{32, PrinterPaperSize::mm58}, std::pair{48, PrinterPaperSize::mm80}}) {
        ASSERT_TRUE(test::finish(print.printBill(sampleBill(), chars, std::nullopt, {})));
        // The empty options match only because their defaults equal what printBill passes here:
        // the customer copy with its token shown.
        EXPECT_EQ(fake.jobs.last().bytes, ReceiptComposer(paper).compose(sampleBill(), {}, {}, {}));
        EXPECT_EQ(fake.jobs.last().document, "Bill INV/42");
        EXPECT_EQ(fake.jobs.last().queue, "POS58");
    }
    // The outlet built above is used again, which shows that the token setting is read at each
    // print and not kept from construction.
    tokenOnBill = false;
    ASSERT_TRUE(test::finish(print.printBill(sampleBill(), 32, std::nullopt, {})));
    EXPECT_EQ(fake.jobs.last().bytes, ReceiptComposer(PrinterPaperSize::mm58).compose(sampleBill(), {}, {}, {.showToken = false}));
}

// Through a real scheduler: the queue listing, and every byte of a receipt reaching the printer.
TEST_F(WindowsReceiptPrintTest, AReceiptPrintsThroughCupsToTheSocketPrinterByteForByte) {
    test::PrivateCups cups;
    test::SocketPrinter printer;
    cups.addRawQueue(QStringLiteral("Office"), printer);
    // Both queues lead to the same socket, so one printer receives the job whichever queue is
    // picked.
    cups.addRawQueue(QStringLiteral("Thermal58"), printer);
    cups.setDefault(QStringLiteral("Office"));
    CupsRawSpooler spooler(cups.server());
    WindowsReceiptPrint print = outlet(spooler);

    const QList<WindowsInstalledPrinter> queues = test::finish(print.listInstalled());
    // The default flag set through CUPS has to come back in the listing, as choose() relies on it.
    EXPECT_EQ(queues, (QList<WindowsInstalledPrinter>{queue("Office", true), queue("Thermal58")}));

    ASSERT_TRUE(test::finish(print.printBill(sampleBill(), 32, std::nullopt, Shop{.name = "Ganesh"})));
    // The scheduler passes a job on after writeRaw has answered, so the test waits before it reads
    // jobs(). The scheduler's own log explains a job that never came.
    ASSERT_TRUE(printer.waitForJobs(1)) << cups.errorLog().toStdString();
    EXPECT_EQ(printer.jobs().first(), ReceiptComposer(PrinterPaperSize::mm58).compose(sampleBill(), Shop{.name = "Ganesh"}, {}, {}));

    // An unknown queue and a server that does not answer must both come back as false, not as an
    // exception.
    EXPECT_FALSE(test::finish(spooler.writeRaw(QStringLiteral("NoSuchQueue"), "x", QStringLiteral("Bill 1"))));
    EXPECT_FALSE(test::finish(CupsRawSpooler(QStringLiteral("127.0.0.1:1")).writeRaw("Thermal58", "x", "Bill 1")));
}

}  // namespace
}  // namespace morvane
