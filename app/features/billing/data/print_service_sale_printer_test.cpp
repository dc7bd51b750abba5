// The sale engine's printing over the real print service and its fake outlets: what the sale is
// told of each print, which logins go through the relay, the USB thermal queue made the counter
// printer, and the token slip.
#include "features/billing/data/print_service_sale_printer.h"

#include <gtest/gtest.h>

#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/transport/windows_usb_printer.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_command_runner.h"
#include "tests/support/print_service_rig.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// One line of 2 at 10 makes the 20 that subtotal, total and cash share. The bill number, table and
// token are the values the token slip test looks for.
Bill bill() {
    Bill b;
    b.id = "b1";
    b.billNo = "INV/7";
    b.createdAt = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
    b.items = {BillLineItem{.name = "Tea", .price = 10, .quantity = 2}};
    b.subtotal = b.total = b.cashAmount = 20;
    b.tableLabel = "T2";
    b.tokenNo = "7";
    return b;
}

// What `mac` holds depends on the link: a queue name for "windows" and a port such as COM7 for
// "btcom".
ConfiguredPrinter counter(const char* link, const char* mac) {
    return {.id = "c", .name = "Counter", .mac = mac, .role = PrinterRole::counter, .link = link};
}

class PrintServiceSalePrinterTest : public ::testing::Test, protected test::PrintServiceRig {
protected:
    PrintServiceSalePrinterTest() {
        test::needApplication();
        server.becomeBackOffice();
        // The relay's endpoint is scripted to accept a job, so a relayed print can succeed without
        // a printer.
        server.on("POST", "/api/print_relay", test::ScriptedReply::json(200, {{"ok", true}, {"job_id", 9}}));
    }

    // Runs the coroutine to its end, so the tests can check a plain result.
    SalePrintResult print() { return run(printer.printReceipt(bill(), Shop{.name = "Ganesh"}, "customer")); }

    test::FakeBackOffice server;
    test::FakeCommandRunner installerCommands;
    // Shares the rig's store and spooler, so a printer that ensure() saves is one the print
    // service then finds.
    WindowsUsbPrinter thermalQueue{{.store = store, .spooler = queues, .commands = installerCommands}};
    // Read by the lambda at each call, so a test may change it after the printer is built.
    bool separateSlips = false;
    PrintServiceSalePrinter printer{{.printer = service,
                                     .thermalQueue = thermalQueue,
                                     .relay = relay(),
                                     .printsTokenSlipSeparately = [this] { return separateSlips; }}};
};

TEST(SalePrintResultTest, EveryStatusOfTheServiceReachesTheSaleAsItIsMeant) {
    struct Case {
        PrintJobStatus status;
        SalePrintResult::Status expected;
    };
    // Two statuses count as printed and two as other, so the table checks the grouping as well as
    // the single failure.
    const Case cases[] = {
        {PrintJobStatus::dataSent, SalePrintResult::Status::printed},
        {PrintJobStatus::completed, SalePrintResult::Status::printed},
        {PrintJobStatus::failed, SalePrintResult::Status::failed},
        {PrintJobStatus::queued, SalePrintResult::Status::other},
        {PrintJobStatus::printing, SalePrintResult::Status::other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        const SalePrintResult result = salePrintResultOf({.jobId = "j", .status = c.status, .message = "As said"});
        EXPECT_EQ(result.status, c.expected);
        EXPECT_EQ(result.message, "As said");
    }
}

TEST_F(PrintServiceSalePrinterTest, AReceiptOnTheCounterQueueIsPrintedWithTheServicesWords) {
    store.saveProfiles({counter("windows", "Counter58")});
    // The office queue is the system default, so a job on Counter58 shows that the saved profile
    // decides and not the default.
    queues.queues = {{.name = "Office", .isDefault = true}, {.name = "Counter58"}};
    const SalePrintResult result = print();
    EXPECT_EQ(result.status, SalePrintResult::Status::printed);
    EXPECT_EQ(result.message, "Sent to printer");
    ASSERT_EQ(queues.jobs.size(), 1);
    EXPECT_EQ(queues.jobs[0].queue, "Counter58");
    EXPECT_TRUE(printer.hasSavedPrinter());
    EXPECT_FALSE(printer.sendsToCounterPrinter());
}

TEST_F(PrintServiceSalePrinterTest, ASerialPrinterThatDoesNotAnswerIsAFailureTheCashierReads) {
    store.saveProfiles({counter("btcom", "COM7")});
    // With no working port the print to COM7 has to fail, and the text checked below must reach
    // the sale unchanged.
    serial.working = {};
    const SalePrintResult result = print();
    EXPECT_EQ(result.status, SalePrintResult::Status::failed);
    EXPECT_EQ(result.message, "Bluetooth printer did not respond. Turn it on, then connect it again.");
}

TEST_F(PrintServiceSalePrinterTest, AWaitersReceiptGoesThroughTheRelayWithoutAPrinterOfItsOwn) {
    // The role is changed after the printer was built, so the relay must look at it when called.
    // No profile is saved either, which leaves the relay as the only way to a printed result.
    role = StaffRole::waiter;
    EXPECT_TRUE(printer.sendsToCounterPrinter());
    EXPECT_FALSE(printer.hasSavedPrinter());
    const SalePrintResult result = print();
    EXPECT_EQ(result.status, SalePrintResult::Status::printed);
    EXPECT_EQ(result.message, "Sent to the counter printer");
    EXPECT_EQ(server.lastRequestTo("/api/print_relay")->json()["kind"], "bill");
    // A relayed print must not leave a job on a local queue as well.
    EXPECT_TRUE(queues.jobs.isEmpty());
}

TEST_F(PrintServiceSalePrinterTest, APluggedInThermalQueueBecomesTheCounterPrinterBeforeThePrint) {
    // The thermal queue is listed second and is not the default, so neither position nor the
    // default flag can explain its being chosen.
    queues.queues = {{.name = "HP Office", .isDefault = true}, {.name = "Star POS-58 USB"}};
    ASSERT_FALSE(printer.hasSavedPrinter());
    // This has to finish before the print: until then no printer is saved, as the assertion above
    // establishes.
    run(printer.ensureUsbPrinter());
    EXPECT_TRUE(printer.hasSavedPrinter());
    EXPECT_EQ(print().status, SalePrintResult::Status::printed);
    ASSERT_EQ(queues.jobs.size(), 1);
    EXPECT_EQ(queues.jobs[0].queue, "Star POS-58 USB");
}

TEST_F(PrintServiceSalePrinterTest, TheTokenSlipCarriesTheBillsNumberTableAndToken) {
    store.saveProfiles({counter("windows", "Counter58")});
    // The slip is looked for in what the bridge wrote, unlike the receipts above, which are looked
    // for in the spooler's jobs.
    bridge.reachable = {"Counter58"};
    separateSlips = true;
    EXPECT_TRUE(printer.printsTokenSlipSeparately());
    run(printer.printTokenSlip(bill(), Shop{.name = "Ganesh"}));
    ASSERT_EQ(bridge.written.size(), 1);
    // The expected bytes are composed from the same four values for 58 mm paper, so a swapped
    // table and token or another paper size would show as a difference.
    EXPECT_EQ(bridge.written[0], ReceiptComposer(PrinterPaperSize::mm58).composeTokenSlip("INV/7", "Ganesh", "T2", "7"));
}

}  // namespace
}  // namespace morvane
