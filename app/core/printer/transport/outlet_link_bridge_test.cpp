// The print service's own link over this computer's outlets: a test page and label copies through
// a real CUPS scheduler to printers on sockets, and a slip to a serial port standing in a
// pseudo-terminal.
#include "core/printer/transport/outlet_link_bridge.h"

#include <QThreadPool>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/printer/platform/cups_raw_spooler.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/platform/serial_port_writer.h"
#include "core/printer/printer_service.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/transport/windows_bluetooth.h"
#include "core/printer/transport/windows_receipt_print.h"
#include "features/label_print/domain/label_print_drawing.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_command_runner.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/private_cups.h"
#include "tests/support/pty_pair.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Builds the print service on real outlets: spooler, port names and serial writer feed the bridge,
// and the service borrows the bridge and the store. Members are built in the order they are
// declared and destroyed in reverse, so whatever another member borrows must stand above it; the
// service, which borrows most, comes last.
class OutletLinkBridgeTest : public ::testing::Test {
protected:
    OutletLinkBridgeTest() { test::needApplication(); }

    // Runs the request to its end. The fake time moves on only while no scheduler or port call
    // is out on a worker, so the pauses pass at once and no time-out cuts real work short.
    template <class T>
    T run(QCoro::Task<T> task) {
        test::StartedTask<T> started(std::move(task));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Each check with an idle thread pool moves the fake clock on by 50 ms. The 60,000
                // ms limit below is real time, and it alone ends a request that hangs.
                if (QThreadPool::globalInstance()->activeThreadCount() == 0) timers.advance(50);
                return started.done();
            },
            60'000))
            << "the request never ended";
        return started.result();
    }
    // Saves a counter printer whose `mac` holds the outlet's name: a queue name with the link
    // "windows", a port name with "btcom".
    void saveCounter(const char* link, const char* address) {
        store.saveProfiles({{.id = "c", .name = "Counter", .mac = address, .role = PrinterRole::counter, .link = link}});
    }

    test::TempShopDatabase database;
    test::FakeClock clock;
    test::FakeTimerSource timers;
    test::PrivateCups cups;
    test::SocketPrinter printer;
    // Takes the private scheduler's address, so `cups` has to be declared before it.
    CupsRawSpooler spooler{cups.server()};
    PrinterSettingsStore store{database.settings(), clock};
    SerialPortNames names{database.settings()};
    QtSerialPortWriter serial;
    test::FakeCommandRunner commands;
    OutletLinkBridge bridge{spooler, names, serial};
    // Receipt settings are the defaults and tokens are on, fixed here rather than read from the
    // database.
    WindowsReceiptPrint receipts{{.spooler = spooler, .receiptSettings = [] { return ReceiptPrintSettings{}; },
                                  .tokenOnBill = [] { return true; }}};
    WindowsBluetooth comPort{{.port = serial, .names = names, .commands = commands, .timers = timers}};
    PrinterService service{{.store = store, .clock = clock, .timers = timers, .bridge = bridge, .spooler = receipts,
                            .comPort = comPort,
                            .relay = PrintRelayApi({.token = [] { return std::optional<QString>(); },
                                                    .role = [] { return std::optional(StaffRole::owner); }})}};
};

// Follows a test page from the service through the scheduler to the socket. The status alone would
// only show that the bytes were handed over, so the test also waits for the job to arrive and
// compares its content.
TEST_F(OutletLinkBridgeTest, ATestPageGoesThroughTheSchedulerToTheQueuesPrinter) {
    cups.addRawQueue(QStringLiteral("Thermal58"), printer);
    saveCounter("windows", "Thermal58");
    const PrintJobResult result = run(service.testPrint(std::nullopt, QStringLiteral("Ganesh"), std::nullopt));
    ASSERT_EQ(result.status, PrintJobStatus::dataSent) << result.message.toStdString();
    ASSERT_TRUE(printer.waitForJobs(1)) << cups.errorLog().toStdString();
    // The expected page is composed from the same fake clock, so the time printed on it agrees
    // byte for byte.
    EXPECT_EQ(printer.jobs().first(),
              ReceiptComposer(PrinterPaperSize::mm58)
                  .composeTestPrint("Ganesh", {}, QDateTime::fromMSecsSinceEpoch(clock.nowMs())));
}

TEST_F(OutletLinkBridgeTest, LabelCopiesGoThroughTheSchedulerToTheLabelsPrinter) {
    // A second printer beside the fixture's own, so that labels and receipts have separate places
    // to arrive.
    test::SocketPrinter stickers;
    cups.addRawQueue(QStringLiteral("Counter58"), printer);
    cups.addRawQueue(QStringLiteral("Stickers"), stickers);
    store.saveProfiles({{.id = "c", .name = "Counter", .mac = "Counter58", .role = PrinterRole::counter, .link = "windows"},
                        {.id = "l", .name = "Stickers", .mac = "Stickers", .role = PrinterRole::label, .link = "windows"}});
    const LabelPrintTemplate label = LabelPrintTemplate::fromProduct(
        {.id = "p1", .name = "Poha", .barcode = "8901030865275", .price = 45}, clock);
    // A fixed date and time keeps the drawing the same on each run.
    const LabelDrawing drawing = labelDrawingOf(label, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));

    const PrintJobResult result = run(service.printTorvellTemplate(2, label.gapPaper, drawing, {}));
    ASSERT_EQ(result.status, PrintJobStatus::dataSent) << result.message.toStdString();
    // One job per copy on the labels printer's queue; the sticker size went as a job of its own
    // before them, which some printers answer with a blank sticker.
    ASSERT_TRUE(stickers.waitForJobs(2)) << cups.errorLog().toStdString();
    // Builds the expected bytes from the same paper and drawing that the service was given.
    const TorvellLabelPages pages = TorvellLabelJob::build(label.gapPaper, drawing);
    // Two copies make two jobs: the first carries the setup bytes followed by the page, the second
    // the page alone.
    EXPECT_EQ(stickers.jobs(), (QList<QByteArray>{pages.setupBytes + pages.pageBytes, pages.pageBytes}));
    // Both queues are installed and both profiles saved, so an empty counter printer shows that
    // the label role chose the outlet.
    EXPECT_TRUE(printer.jobs().isEmpty());
}

// No queue is added to the scheduler, so the saved address matches none. The message must name the
// printer by its profile name, "Counter", and not by its address, "Missing58".
TEST_F(OutletLinkBridgeTest, AQueueThatIsNotInstalledNeverConnects) {
    saveCounter("windows", "Missing58");
    const PrintJobResult result = run(service.printPlainLines({"Day end"}));
    EXPECT_EQ(result.message, "Unable to connect to Counter");
}

TEST_F(OutletLinkBridgeTest, ATokenSlipGoesToTheSerialPortOfItsPortName) {
    test::PtyPair pty;
    // Ties the port name to the pseudo-terminal before printing, because connect() turns "COM4"
    // into a device through these names and answers false when it finds none.
    names.assign(QStringLiteral("COM4"), pty.portEnd());
    saveCounter("btcom", "COM4");
    ASSERT_TRUE(run(service.printTokenSlip("B1", Shop{.name = "Ganesh"}, "s1", "", "12")).succeeded());
    // Composed with the values given to the service, the shop reduced to its name; its size also
    // tells how many bytes to read back.
    const QByteArray slip = ReceiptComposer(PrinterPaperSize::mm58).composeTokenSlip("B1", "Ganesh", "", "12");
    EXPECT_EQ(pty.read(slip.size()), slip);
}

}  // namespace
}  // namespace morvane
