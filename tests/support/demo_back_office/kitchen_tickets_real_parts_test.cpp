// Kitchen tickets on this computer's real outlets, as the program wires them: the kitchen
// printer is a raw queue of the test's own CUPS scheduler, the bar printer a serial port (a pair
// of pseudo-terminals), and the staff rings go to the demo back office. What each printer gets
// must be the slip composed for it, byte for byte.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#include "core/activity/activity_log.h"
#include "core/auth/auth_api.h"
#include "core/printer/platform/command_runner.h"
#include "core/printer/platform/cups_raw_spooler.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/platform/serial_port_writer.h"
#include "core/printer/printer_service.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/transport/windows_bluetooth.h"
#include "core/printer/transport/windows_receipt_print.h"
#include "core/utils/timer_source.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/kot_printing.h"
#include "features/restaurant/presentation/bloc/program_kot_services.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/demo_back_office/demo_qr_orders.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_print_outlets.h"
#include "tests/support/private_cups.h"
#include "tests/support/pty_pair.h"
#include "tests/support/synced_stowbox.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using test::finish;

// One id serves as line, product and name. The category is what decides the printer, by matching
// the categories of a printer's profile.
TableOrderLine line(const char* id, double quantity, const char* category) {
    return {.lineId = id, .productId = id, .name = id, .price = 60, .quantity = quantity, .category = category};
}

// Wires the restaurant's bloc, the print service and the two outlets together as the program does,
// with one open table. Sending a ticket runs from the bloc's session through the print service to
// CUPS or the serial port, while the staff ring goes over HTTP to the demo server.
class KitchenTicketsOnRealParts : public test::AccountCallTest {
protected:
    KitchenTicketsOnRealParts() {
        test::needApplication();
        shop.serveOn(server);
        orderSide.serveOn(server);
        // The login needs the shop's routes, so they are registered first.
        token = finish(AuthApi(http).login(shop.credentials().username, shop.credentials().password)).token;
        // The queue's name is the address in the kitchen's profile below; the two must be the same
        // text for its jobs to arrive.
        cups.addRawQueue(QStringLiteral("Kitchen_58"), kitchen);
        // The bar's profile knows its port only as COM1; this assignment leads that name to the
        // pseudo-terminal's device.
        names.assign(QStringLiteral("COM1"), bar->portEnd());
        printers.saveProfiles({{.id = "k", .name = "Kitchen", .mac = "Kitchen_58", .role = PrinterRole::kot,
                                .categories = {"Food"}, .link = "windows", .paper = "mm58"},
                               {.id = "b", .name = "Bar", .mac = "COM1", .role = PrinterRole::bar,
                                .categories = {"Drinks"}, .link = "btcom", .paper = "mm58"}});
        // The table and its session name each other, t5 and s1. Both are stored before the floor
        // is loaded at the end, so that the bloc finds them.
        store.saveTables({DiningTable{.id = "t5", .label = "T5", .sortOrder = 5, .status = TableStatus::runningOrder,
                                      .activeSessionId = QStringLiteral("s1")}});
        store.saveSessions({TableSession{.id = "s1", .tableId = "t5", .tableLabel = "T5", .waiterName = "Ravi",
                                         .lines = {line("dosa", 2, "Food"), line("lassi", 1, "Drinks")}}});
        restaurant.add(LoadRestaurantFloor{});
    }

    void orderMore() {
        // Works on a copy and hands it back as an event, as the bloc's state is not edited in
        // place. Dosa goes from 2 to 3 and lassi from 1 to 2, so the next ticket has something for
        // both printers.
        TableSession more = *restaurant.state().sessionById(QStringLiteral("s1"));
        more.lines[0].quantity += 1;
        more.lines[1].quantity += 1;
        restaurant.add(UpdateTableSession{more});
    }
    // Looked up in the bloc's current state at each call, so the same index shows a ticket's new
    // status after a retry.
    const KotTicket& ticket(qsizetype i) const { return restaurant.state().sessions[0].kots[i]; }
    // The slip of one of the ticket's printers as the print service composes it, whatever its
    // outlet: the kitchen's print queue and the bar's serial port get the same layout.
    static QByteArray slip(const KotTicket& ticket, qsizetype job) {
        // The job's own lines replace the ticket's, so the slip holds one printer's share: the
        // dosa for the kitchen, the lassi for the bar.
        return ReceiptComposer(PrinterPaperSize::mm58, ReceiptCatalog{})
            .composeKitchenTicket(ticket, {.linesOverride = ticket.printerJobs[job].lines,
                                           .orderType = "DINE-IN",
                                           .stationName = ticket.printerJobs[job].printerName,
                                           .tableLabel = "T5",
                                           .waiterName = "Ravi"});
    }
    // In this test's tickets job 0 is the kitchen's and job 1 the bar's.
    static QByteArray kitchenSlip(const KotTicket& ticket) { return slip(ticket, 0); }
    static QByteArray barSlip(const KotTicket& ticket) { return slip(ticket, 1); }

    QTemporaryDir folder;
    demo::DemoShop shop{folder.filePath("demo/state.json"), [](const QString&) {}};
    demo::DemoQrOrders orderSide{folder.filePath("demo/state.json"), shop, [](int) { return nlohmann::ordered_json::array(); },
                                 [](const QString&) {}};
    // Refers into the order side, which therefore has to be declared before it.
    const demo::DemoStaffRings& rings = orderSide.staffRings();
    QString token;

    test::PrivateCups cups;
    test::SocketPrinter kitchen;
    // Held by pointer so that the test can destroy it, which unplugs the printer, and later put
    // another in its place.
    std::unique_ptr<test::PtyPair> bar = std::make_unique<test::PtyPair>();

    test::FakeClock clock;
    // The clock is fake but the timers are real, because CUPS and the pseudo-terminal take real
    // time to answer.
    TimerSource& realTime = QtTimerSource::instance();
    stowbox::Box<stowbox::Value> settings = database.settings();
    PrinterSettingsStore printers{settings, clock};
    CupsRawSpooler spooler{cups.server()};
    SerialPortNames names{settings};
    QtSerialPortWriter serial;
    QtCommandRunner commands{realTime};
    WindowsReceiptPrint receipts{{.spooler = spooler, .receiptSettings = [] { return ReceiptPrintSettings{}; },
                                  .tokenOnBill = [] { return true; }}};
    WindowsBluetooth comPort{{.port = serial, .names = names, .commands = commands, .timers = realTime}};
    test::FakeLinkBridge link;
    // Two of the outlets are real: the kitchen's "windows" link ends at the CUPS spooler and the
    // bar's "btcom" link at the serial writer. The bridge is a fake, and neither profile uses it.
    PrinterService service{{.store = printers, .clock = clock, .timers = realTime, .bridge = link,
                            .spooler = receipts, .comPort = comPort,
                            .relay = PrintRelayApi({.token = [] { return std::optional<QString>("tok"); },
                                                    .role = [] { return std::optional<StaffRole>(StaffRole::owner); }})}};

    test::SyncedStowbox floor;
    RestaurantStore store{floor.restaurantBoxes(), floor.meta, clock, [] {}};
    RestaurantAuditLog audit{floor.settings, clock, [] { return QString(); }};
    ActivityLog activity{database.activityLogBox(), clock};
    // The token is still empty when this member is built, because the constructor's body signs in
    // later. The lambda therefore reads it at call time.
    RestaurantBloc restaurant{{.store = store, .audit = audit, .clock = clock,
                               .kot = programKotServices(service,
                                                         QrOrderApi({.token = [this] { return std::optional(token); },
                                                                     .http = http}),
                                                         activity)}};
    PrinterServiceKotPrinting printing{service};
    KotOperations kot{{.timers = realTime, .printing = printing}};
};

TEST_F(KitchenTicketsOnRealParts, FoodGoesToTheKitchenQueueDrinksToTheBarPortAndARetryPrintsOnlyTheBar) {
    const KotSendResult first = finish(kot.sendAndPrint(restaurant, "s1", std::nullopt));
    ASSERT_FALSE(first.error) << first.error->toStdString();
    // Two printed parts, one for each printer, come from a single ticket.
    EXPECT_EQ(first.printed, 2) << ticket(0).printError.value_or("").toStdString();
    // The print call can return before the scheduler has passed the job on, so the test waits for
    // it to arrive and shows the CUPS error log if it does not.
    ASSERT_TRUE(kitchen.waitForJobs(1)) << cups.errorLog().toStdString();
    EXPECT_EQ(kitchen.jobs()[0], kitchenSlip(ticket(0)));
    const QByteArray drinks = barSlip(ticket(0));
    EXPECT_EQ(bar->read(drinks.size()), drinks);
    // The ring travels apart from the printing, so it may reach the server after the send has
    // finished; ten seconds is the most the test waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rings.rings().size() == 1; }, 10'000));
    EXPECT_EQ(rings.rings()[0]["kind"], "kot_new");
    EXPECT_EQ(rings.rings()[0]["table"], "T5");
    EXPECT_EQ(rings.rings()[0]["ticket"], 1);

    // The bar printer is unplugged: its part fails, the kitchen's prints.
    bar.reset();
    // The added portions make a second ticket, which again has a part for each printer.
    orderMore();
    const KotSendResult second = finish(kot.sendAndPrint(restaurant, "s1", std::nullopt));
    EXPECT_EQ(second.printed, 1);
    EXPECT_EQ(second.failed, 1);
    // One failed part marks the whole ticket as failed, even though the kitchen's was printed;
    // that is what leaves it open to a retry.
    EXPECT_EQ(ticket(1).printStatus, KotPrintStatus::failed);
    ASSERT_TRUE(kitchen.waitForJobs(2)) << cups.errorLog().toStdString();
    EXPECT_EQ(kitchen.jobs()[1], kitchenSlip(ticket(1)));

    // Plugged in again, on another device: the retry prints the bar's part alone.
    bar = std::make_unique<test::PtyPair>();
    // The new pair has a device of its own, so COM1 is pointed at it. The printer's profile stays
    // as it was.
    names.assign(QStringLiteral("COM1"), bar->portEnd());
    // A copy, so the session handed to the retry does not change while the retry updates the
    // bloc's state.
    const TableSession session = restaurant.state().sessions[0];
    const PrintJobResult retried = finish(kot.retryPrint(ticket(1), restaurant, session, std::nullopt));
    EXPECT_EQ(retried.message, "KOT reprinted");
    const QByteArray more = barSlip(ticket(1));
    EXPECT_EQ(bar->read(more.size()), more);
    EXPECT_EQ(ticket(1).printStatus, KotPrintStatus::printed);
    // Still the two jobs from before: the retry did not send the kitchen its part again.
    EXPECT_EQ(kitchen.jobs().size(), 2);
}

}  // namespace
}  // namespace morvane
