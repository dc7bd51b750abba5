// The printer desk on this computer's real outlets: a CUPS scheduler of the test's own, whose raw
// queue prints to a socket of the test, and a pair of pseudo-terminals standing in for a serial
// printer. What the desk lists, saves and prints must arrive there byte for byte.
#include "features/settings/presentation/pages/desktop_printer_desk.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/printer/platform/command_runner.h"
#include "core/printer/platform/cups_raw_spooler.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/platform/serial_port_writer.h"
#include "core/printer/storage/printer_settings_store.h"
#include "core/printer/transport/windows_bluetooth.h"
#include "core/printer/transport/windows_receipt_print.h"
#include "features/settings/presentation/widgets/printer_role_sheet.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/private_cups.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// The outlets as the program makes them, over the test's scheduler and serial port.
struct RealOutlets {
    // Members are initialised in the order they are declared, so the spooler, the names, the
    // serial writer and the timers exist before the outlets further down are built over them. Keep
    // that order when adding a part.
    RealOutlets(const QString& cupsServer, SerialDevice device, stowbox::Box<stowbox::Value> settings)
        : spooler(cupsServer), names(std::move(settings)), serialDevice(std::move(device)) {}

    CupsRawSpooler spooler;
    SerialPortNames names;
    SerialDevice serialDevice;
    QtSerialPortWriter serial;
    test::FakeTimerSource timers;
    QtCommandRunner commands{timers};
    WindowsReceiptPrint receipts{{.spooler = spooler,
                                  .receiptSettings = [] { return ReceiptPrintSettings{}; },
                                  .tokenOnBill = [] { return true; }}};
    WindowsBluetooth bluetooth{{.port = serial, .names = names, .commands = commands, .timers = timers}};
    // `listSerial` captures `this`, so a RealOutlets must stay where it was made; a copy's lambda
    // would still read the first one's device. `downloadSetup` just answers true and fetches
    // nothing.
    DesktopPrinterDeskOutlets outlets{{.queues = receipts,
                                       .bluetooth = bluetooth,
                                       .portNames = names,
                                       .listSerial = [this] { return QList<SerialDevice>{serialDevice}; },
                                       .downloadSetup = [] { return true; }}};
};

class PrinterDeskOnRealParts : public ::testing::Test {
protected:
    // `real` must outlive the desk; each test declares it first, so the desk is destroyed before
    // it. The wait is an EXPECT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    std::unique_ptr<DesktopPrinterDesk> open(RealOutlets& real) {
        auto desk = std::make_unique<DesktopPrinterDesk>(PrinterDeskServices{.store = store,
                                                                             .outlets = real.outlets,
                                                                             .kitchenTickets = [] { return true; },
                                                                             .productCategories = {},
                                                                             .webSerialMode = [] { return false; },
                                                                             .navigation = {}});
        desk->resize(1440, 900);
        desk->show();
        // Listing the queues runs off the screen's thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !desk->isBusy(); }, 30'000));
        settle();
        return desk;
    }
    // A widget released with deleteLater can still be found by name until its DeferredDelete event
    // is delivered, and processEvents may leave that event waiting, so it is sent explicitly.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // ASSERT here leaves the helper, not the test: a missing button is reported and the test's
    // next line still runs.
    static void click(QWidget& page, const QString& name) {
        auto* button = page.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        settle();
    }
    static void answerRole(QWidget& page, const char* role) {
        auto* sheet = page.findChild<PrinterRoleSheet*>(QStringLiteral("printerRoleSheet"));
        ASSERT_NE(sheet, nullptr);
        click(*sheet, QStringLiteral("printer_role_") + QLatin1String(role));
    }
    static QString card(const ConfiguredPrinter& printer) { return QString(printer.id).replace('-', '_'); }

    test::TempShopDatabase database;
    test::FakeClock clock;
    PrinterSettingsStore store{database.settings(), clock};
};

TEST_F(PrinterDeskOnRealParts, AQueueOfTheSchedulerBecomesTheBillPrinterAndItsTestSlipReachesThePrinter) {
    test::PrivateCups cups;
    test::SocketPrinter printer;
    // Both queues print to the same socket, so an arriving job alone does not tell which queue
    // took it; the saved address checked below does.
    cups.addRawQueue(QStringLiteral("Office"), printer);
    cups.addRawQueue(QStringLiteral("POS58_Test"), printer);
    test::PtyPair pty;
    RealOutlets real(cups.server(), {pty.portEnd(), QStringLiteral("Test serial")}, database.settings());
    auto desk = open(real);

    click(*desk, QStringLiteral("printer_use_POS58_Test"));
    answerRole(*desk, "counter");
    ASSERT_EQ(store.getSavedPrinter()->address, "POS58_Test");
    const ConfiguredPrinter counter = store.loadProfiles().first();
    click(*desk, QStringLiteral("printer_test_") + card(counter));
    // The job passes through the scheduler before it reaches the socket, so the test waits for it
    // and shows the scheduler's error log if none comes.
    ASSERT_TRUE(printer.waitForJobs(1)) << cups.errorLog().toStdString();
    const QByteArray slip = printer.jobs().first();
    // Reset, the first line centred and bold, then the others at the left, and four feeds.
    EXPECT_TRUE(slip.startsWith(QByteArray("\x1B\x40\x1B\x61\x01\x1B\x45\x01MORVANE TEST"))) << slip.toHex().toStdString();
    for (const char* line : {"Customer bill", "POS58_Test", "Paper 58mm"}) EXPECT_TRUE(slip.contains(line)) << line;
    EXPECT_TRUE(slip.endsWith("\n\n\n\n"));
    // Comparing with slipBytes shows that the scheduler passed the bytes on unchanged; the literal
    // bytes checked above keep slipBytes from being its own proof.
    EXPECT_EQ(slip, WindowsReceiptPrint::slipBytes({"MORVANE TEST", "Customer bill", "POS58_Test", "Paper 58mm"},
                                                   PrinterPaperSize::mm58));
}

TEST_F(PrinterDeskOnRealParts, ASerialPrinterChosenOnTheDeskPrintsOnItsDeviceAfterARestart) {
    test::PrivateCups cups;
    test::PtyPair pty;
    const SerialDevice device{pty.portEnd(), QStringLiteral("Test serial")};
    // The second line is the role, the third the printer's name, taken from the device's
    // description. The escape \x40 ends at the M because M is no hex digit; a text starting with A
    // to F would be read into the escape.
    const QByteArray expected("\x1B\x40MORVANE TEST\nKitchen\nTest serial\nPaper 58mm\n\n\n\n");
    {
        // The inner block destroys this desk and its outlets at its end, so nothing they held in
        // memory carries over to the next ones.
        RealOutlets real(cups.server(), device, database.settings());
        auto desk = open(real);
        click(*desk, QStringLiteral("printer_use_serial_") + pty.portEnd());
        answerRole(*desk, "kot");
        const ConfiguredPrinter kitchen = store.loadProfiles().first();
        EXPECT_EQ(kitchen.link, "btcom");
        // The profile stores a port name and not the device's path; SerialPortNames ties COM1 to
        // the pseudo-terminal.
        EXPECT_EQ(kitchen.mac, "COM1");
        click(*desk, QStringLiteral("printer_test_") + card(kitchen));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !desk->isBusy(); }, 20'000));
        EXPECT_EQ(pty.read(expected.size()), expected);
    }
    // A printer saved on another computer names a port this one has never heard of; the desk
    // chooses its device, and the choice is still there when the program starts again.
    store.saveProfiles({{.id = "bar", .name = "Bar", .mac = "COM9", .role = PrinterRole::bar, .link = "btcom"}});
    {
        RealOutlets real(cups.server(), device, database.settings());
        auto desk = open(real);
        auto* port = desk->findChild<QComboBox*>(QStringLiteral("printer_port_bar"));
        ASSERT_NE(port, nullptr);
        port->setCurrentIndex(port->findData(pty.portEnd()));
        emit port->activated(port->currentIndex());
    }
    // This desk chooses no device: the tie from COM9 to the pseudo-terminal has to be read back
    // from the settings.
    RealOutlets restarted(cups.server(), device, database.settings());
    auto desk = open(restarted);
    click(*desk, QStringLiteral("printer_test_bar"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk->isBusy(); }, 20'000));
    // "Bar" stands twice, first as the role and then as the printer's own name. The profile was
    // saved without a paper size and prints as 58mm.
    const QByteArray bar("\x1B\x40MORVANE TEST\nBar\nBar\nPaper 58mm\n\n\n\n");
    EXPECT_EQ(pty.read(bar.size()), bar);
}

}  // namespace
}  // namespace morvane
