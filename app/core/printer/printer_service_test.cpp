// The print service over fake outlets: which road each request takes, the printer link, the job
// queue with its dedupe rule on a fake clock, and label copies.
#include "core/printer/printer_service.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "core/data/stowbox_database.h"
#include "core/printer/receipt/receipt_composer.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/print_service_rig.h"
#include "tests/support/widget_application.h"
#include "tools/escpos_viewer/esc_pos_stream.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using tools::EscPosStream;
using tools::EscPosStreamItem;

// Runs the real service against recording fakes: serial for serial ports, queues for print queues,
// bridge for the printer link and server for the relay. A test saves printers, sets what each fake
// accepts, drives a request to its end with run and compares the result with what the fakes
// received. Where tasks must overlap, they are started without waiting and the fake timers are
// stepped by hand. The small builders here supply the printer, bill and ticket that the tests then
// vary.
ConfiguredPrinter printer(const char* id, PrinterRole role, const char* link, const char* mac) {
    return {.id = id, .name = QString::fromLatin1(id), .mac = mac, .role = role, .link = link};
}

// The amounts agree with each other: two teas at 10 make 20, paid wholly in cash. The fixed date
// keeps composed bytes the same on every run.
Bill bill() {
    Bill b;
    b.id = "b1";
    b.billNo = "INV/1";
    b.createdAt = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
    b.items = {BillLineItem{.name = "Tea", .price = 10, .quantity = 2}};
    b.subtotal = b.total = b.cashAmount = 20;
    return b;
}

// Without an id the ticket leaves the choice of printer to the service. The station name matters
// for the unknown-printer test, which looks for it in the message.
KitchenTicketRequest kot(std::optional<QString> printerId = std::nullopt) {
    return {.ticket = {.id = "k1", .kotNumber = 4,
                       .lines = {{.name = "Dosa", .quantity = 2, .note = "  no onion  "}, {.name = "Tea", .quantity = 1}}},
            .tableLabel = "5",
            .printerId = printerId,
            .stationName = "Grill"};
}

// Each test gets a fresh fixture, so saved printers and recorded jobs do not pass from test to
// test; within one test they add up unless cleared.
class PrinterServiceTest : public ::testing::Test, protected test::PrintServiceRig {
protected:
    PrinterServiceTest() {
        test::needApplication();
        server.becomeBackOffice();
        // The relay's numeric job_id 9 comes back as the job id "9" in the results of waiter and
        // cashier prints.
        server.on("POST", "/api/print_relay", test::ScriptedReply::json(200, {{"ok", true}, {"job_id", 9}}));
    }

    void save(const QList<ConfiguredPrinter>& printers) { store.saveProfiles(printers); }

    test::FakeBackOffice server;
};

// Each case states how many prints every outlet should see, so a receipt that took the right road
// but also went down a second one fails too.
TEST_F(PrinterServiceTest, EachReceiptTakesItsRoad) {
    const PrintJobResult sent{.jobId = "btcom", .status = PrintJobStatus::completed, .message = "Sent to printer"};
    const PrintJobResult spooled{.jobId = "web", .status = PrintJobStatus::completed, .message = "Sent to printer"};
    struct Case {
        const char* name;
        StaffRole role;
        QList<ConfiguredPrinter> printers;
        bool portWorks;
        PrintJobResult expected;
        int serialWrites, queueJobs, relayPosts;
        // Compared only when a queue job is expected, hence the empty default for the other roads.
        const char* queue = "";
    };
    const QList<ConfiguredPrinter> btcom{printer("c", PrinterRole::counter, "btcom", "COM7")};
    const QList<ConfiguredPrinter> queue{printer("c", PrinterRole::counter, "windows", "Counter58")};
    const Case cases[] = {
        {"a waiter sends to the relay even with a printer", StaffRole::waiter, btcom, true,
         {.jobId = "9", .status = PrintJobStatus::completed, .message = "Sent to the counter printer"}, 0, 0, 1},
        {"a cashier too", StaffRole::cashier, queue, true,
         {.jobId = "9", .status = PrintJobStatus::completed, .message = "Sent to the counter printer"}, 0, 0, 1},
        {"the owner's serial printer", StaffRole::owner, btcom, true, sent, 1, 0, 0},
        {"a serial printer that does not answer never falls back", StaffRole::manager, btcom, false,
         PrintJobResult::failure("Bluetooth printer did not respond. Turn it on, then connect it again.", "btcom"), 1, 0, 0},
        {"a queue printer", StaffRole::owner, queue, true, spooled, 0, 1, 0, "Counter58"},
        {"no printer at all: a queue the spooler picks", StaffRole::kitchen, {}, true, spooled, 0, 1, 0, "Office"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        role = c.role;
        // The cases share one store, so the case without printers has to clear what the earlier
        // ones left behind.
        if (c.printers.isEmpty()) store.clearPrinter();
        save(c.printers);
        // COM7 is reached as /dev/rfcomm0 in this rig, so leaving that name out of the working set
        // makes the port fail. The attempt is still recorded, which is why the failing case
        // expects one serial write.
        serial.working = c.portWorks ? QSet<QString>{"/dev/rfcomm0"} : QSet<QString>{};
        // Both queues exist in every case, so a serial failure that fell back would show up as a
        // job.
        queues.queues = {{.name = "Office", .isDefault = true}, {.name = "Counter58"}};
        serial.writes.clear();
        queues.jobs.clear();
        // The server's request list keeps growing, so the relay calls of a case are counted from
        // here.
        const qsizetype posts = server.requests().size();
        printedBills = 0;
        EXPECT_EQ(run(service.printReceipt(bill(), Shop{.name = "Ganesh"})), c.expected);
        EXPECT_EQ(serial.writes.size(), c.serialWrites);
        EXPECT_EQ(queues.jobs.size(), c.queueJobs);
        EXPECT_EQ(server.requests().size() - posts, c.relayPosts);
        // The bill is noted once for a print by serial port or queue, and not at all for a relayed
        // or failed one.
        EXPECT_EQ(printedBills, c.expected.jobId == "btcom" || c.expected.jobId == "web" ? 1 : 0);
        if (c.queueJobs) {
            EXPECT_EQ(queues.jobs[0].queue, c.queue);
        }
    }
}

// The port is written in lower case here, and the paper is set on the printer itself. Comparing
// all bytes with the composer's own output checks the paper width and the copy type together.
TEST_F(PrinterServiceTest, ASerialReceiptCarriesTheCopyTypeOnThePrintersPaper) {
    ConfiguredPrinter counter = printer("c", PrinterRole::counter, "btcom", "com7");
    counter.paper = "mm80";
    save({counter});
    serial.working = {"/dev/rfcomm0"};
    ASSERT_TRUE(run(service.printReceipt(bill(), {}, "shop")).succeeded());
    EXPECT_EQ(serial.writes[0].bytes, ReceiptComposer(PrinterPaperSize::mm80).compose(bill(), {}, {}, {.copyType = "shop"}));
}

TEST_F(PrinterServiceTest, AKitchenTicketForAPrinterNoLongerSavedIsNotPrintedAnywhere) {
    // A default queue stands ready, so a ticket that slipped past the unknown id would be caught
    // as a job on it.
    queues.queues = {{.name = "Office", .isDefault = true}};
    const PrintJobResult result = run(service.printKitchenTicket(kot(QStringLiteral("gone-42"))));
    EXPECT_EQ(result.status, PrintJobStatus::failed);
    EXPECT_EQ(result.code, "unknown_printer");
    EXPECT_EQ(result.printerId, "gone-42");
    // The message has to name both the missing id and the station, so the staff can tell whose
    // ticket did not print.
    EXPECT_TRUE(result.message.contains("gone-42"));
    EXPECT_TRUE(result.message.contains("Grill"));
    EXPECT_TRUE(queues.jobs.isEmpty());
}

// A kitchen gets tickets through a print queue as often as over a serial port; a bare list of
// lines there, without token, time or staff and never cut, runs two tables' tickets into one.
TEST_F(PrinterServiceTest, AKitchenTicketIsTheSameCutTicketOnAQueueAsOnASerialPort) {
    KitchenTicketRequest request = kot(QStringLiteral("k"));
    request.ticket.createdAt = QDateTime(QDate(2026, 3, 4), QTime(19, 5));
    request.tokenNo = QStringLiteral("014");
    request.waiterName = QStringLiteral("Ravi");
    request.orderType = QStringLiteral("DINE-IN");
    // Composed directly from the same fields, so both outlets are held to one byte sequence and
    // not just to each other.
    const QByteArray expected =
        ReceiptComposer(PrinterPaperSize::mm80)
            .composeKitchenTicket(request.ticket, {.orderType = "DINE-IN", .stationName = "Grill", .tableLabel = "5",
                                                   .tokenNo = "014", .waiterName = "Ravi"});
    struct Outlet {
        const char* name;
        const char* link;
        const char* mac;
        PrintJobResult result;
    };
    // The two results differ on purpose: the queue's carries the printer id and the serial port's
    // does not.
    const Outlet outlets[] = {
        {"a print queue", "windows", "Kitchen80",
         {.jobId = "web", .status = PrintJobStatus::completed, .message = "Sent to printer", .printerId = "k"}},
        {"a serial port", "btcom", "COM7", {.jobId = "btcom", .status = PrintJobStatus::completed, .message = "Sent to printer"}},
    };
    for (const Outlet& outlet : outlets) {
        SCOPED_TRACE(outlet.name);
        ConfiguredPrinter kitchen = printer("k", PrinterRole::kot, outlet.link, outlet.mac);
        kitchen.paper = "mm80";
        save({kitchen});
        serial.working = {"/dev/rfcomm0"};
        serial.writes.clear();
        queues.jobs.clear();
        EXPECT_EQ(run(service.printKitchenTicket(request)), outlet.result);
        // Both recorders were cleared above, so whichever holds something belongs to this outlet.
        // value(0) yields an empty entry when nothing was written, and the comparison then fails
        // without a crash.
        const QByteArray printed = queues.jobs.isEmpty() ? serial.writes.value(0).bytes : queues.jobs[0].bytes;
        EXPECT_EQ(printed, expected);
        const QStringList text = EscPosStream::decode(printed).textLines();
        EXPECT_TRUE(text.contains("Staff: Ravi")) << text.join('|').toStdString();
        // An mm80 line has 48 characters: 7 for "DINE-IN" and 14 for the time leave 27 spaces
        // between them. The ticket's 19:05 on 4 March reads "04/03 07:05 PM".
        EXPECT_TRUE(text.contains(QStringLiteral("DINE-IN") + QString(48 - 7 - 14, ' ') + "04/03 07:05 PM"))
            << text.join('|').toStdString();
        // The cut must be the last item, with nothing printed after it onto the next ticket.
        EXPECT_EQ(EscPosStream::decode(printed).items().last().kind, EscPosStreamItem::Kind::cut);
        if (!queues.jobs.isEmpty()) {
            EXPECT_EQ(queues.jobs[0].queue, "Kitchen80");
            // The document name comes from the ticket's kotNumber, 4.
            EXPECT_EQ(queues.jobs[0].document, "KOT 4");
        }
    }
}

// No printer is saved under "k", yet the print succeeds: for a waiter the relay is chosen before
// the id is looked up.
TEST_F(PrinterServiceTest, AKitchenTicketOfAWaiterGoesToTheRelayWithEveryField) {
    role = StaffRole::waiter;
    KitchenTicketRequest request = kot(QStringLiteral("k"));
    request.voidSlip = true;
    ASSERT_TRUE(run(service.printKitchenTicket(request)).succeeded());
    const Json job = server.lastRequestTo("/api/print_relay")->json();
    EXPECT_EQ(job["kind"], "kot");
    EXPECT_EQ(job["payload"]["stationName"], "Grill");
    EXPECT_EQ(job["payload"]["voidSlip"], true);
}

TEST_F(PrinterServiceTest, WithoutAPrinterTheQueuedRequestsFailAtOnce) {
    // The link error fills both message and code, because linkNotReady uses it twice. The state
    // stays idle since no connection was attempted.
    EXPECT_EQ(run(service.printTokenSlip("B1", {}, "s1", "", "7")),
              PrintJobResult::failure("No printer selected. Choose a printer first.",
                                      "No printer selected. Choose a printer first."));
    EXPECT_EQ(service.linkState(), PrinterLinkState::idle);
    EXPECT_TRUE(bridge.connects.isEmpty());
    // A blank token and an empty list are turned away before the link is asked, so their own codes
    // appear and not the missing printer.
    EXPECT_EQ(run(service.printTokenSlip("B1", {}, "s1", "", "  ")), PrintJobResult::failure("No token", "no_token"));
    EXPECT_EQ(run(service.printPlainLines({})), PrintJobResult::failure("Nothing to print", "empty"));
}

// The bridge reaches nothing here. Each attempt leaves "Could not connect to c", then ensureReady
// puts its own closing text in place, and that is what the caller reads. The printer's name is "c"
// because the builder uses the id as the name.
TEST_F(PrinterServiceTest, AnUnreachablePrinterIsTriedTwiceThenNamed) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    const PrintJobResult result = run(service.testPrint(QStringLiteral("c"), "Ganesh", std::nullopt));
    EXPECT_EQ(result, PrintJobResult::failure("Unable to connect to c", "Unable to connect to c", "c"));
    EXPECT_EQ(bridge.connects, (QList<QString>{"Counter58", "Counter58"}));
    EXPECT_EQ(service.linkState(), PrinterLinkState::connectionFailed);
}

// The printer was saved without a paper size, and the slip comes out as mm58. The history holds a
// single entry although the job passed through several states, since updateHistory replaces it in
// place.
TEST_F(PrinterServiceTest, TheLinkPrintsTheCounterPrintersSlipsOverItsOwnOutlet) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    bridge.reachable = {"Counter58"};
    const PrintJobResult result = run(service.printTokenSlip("B1", Shop{.name = "Ganesh"}, "s1", "T2", "7"));
    EXPECT_EQ(result.status, PrintJobStatus::dataSent);
    EXPECT_EQ(result.printerId, "c");
    ASSERT_EQ(bridge.written.size(), 1);
    EXPECT_EQ(bridge.written[0], ReceiptComposer(PrinterPaperSize::mm58).composeTokenSlip("B1", "Ganesh", "T2", "7"));
    EXPECT_EQ(service.linkState(), PrinterLinkState::ready);
    ASSERT_EQ(service.history().size(), 1);
    EXPECT_EQ(service.history()[0].status, PrintJobStatus::dataSent);
    EXPECT_EQ(service.history()[0].attempt, 1);
}

TEST_F(PrinterServiceTest, TheSameSlipWithinEightSecondsOfAPrintIsBlocked) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    bridge.reachable = {"Counter58"};
    const auto token = [&] { return run(service.printTokenSlip("B1", {}, "s1", "", "7")); };
    ASSERT_TRUE(token().succeeded());
    // Five seconds after the print the repeat is blocked. The blocked call does not restart the
    // window, so another four seconds make nine since the print, past the limit of eight.
    clock.advance(5'000);
    EXPECT_EQ(token(), PrintJobResult::failure("Duplicate print blocked", "duplicate"));
    clock.advance(4'000);
    EXPECT_TRUE(token().succeeded());

    // A failed print blocks no retry.
    bridge.reachable.clear();
    // The open link is dropped too; otherwise ensureReady would find it open and the job would
    // print without connecting.
    bridge.connected.reset();
    // A minute clears the window of the last good print, so the next failure comes from the link
    // and not from the repeat rule.
    clock.advance(60'000);
    EXPECT_FALSE(token().succeeded());
    bridge.reachable = {"Counter58"};
    // Same key and no time added: the failed call left no mark.
    EXPECT_TRUE(token().succeeded());
}

TEST_F(PrinterServiceTest, TheDayEndSlipIsOnePerMinute) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    bridge.reachable = {"Counter58"};
    clock.setNowMs(1'700'000'040'000);  // 40 s into a minute
    const auto dayEnd = [&] { return run(service.printPlainLines({"Day end", "Sales 100.00"})); };
    ASSERT_TRUE(dayEnd().succeeded());
    clock.advance(5'000);
    EXPECT_EQ(dayEnd().code, "duplicate");
    // By now at least 20 seconds have passed since the printed slip, so its eight-second window
    // has run out in any case.
    clock.advance(15'000);  // the next minute
    EXPECT_TRUE(dayEnd().succeeded());
}

// One refused write uses up the first round and the second prints, so the attempt count ends at 2.
// With two refusals both rounds are gone, and the text of the last refusal becomes the message.
TEST_F(PrinterServiceTest, AJobWhoseFirstWriteFailsPrintsInItsSecondRound) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    bridge.reachable = {"Counter58"};
    bridge.writesToRefuse = 1;
    const PrintJobResult result = run(service.testPrint(std::nullopt, "Ganesh", std::nullopt));
    EXPECT_EQ(result.status, PrintJobStatus::dataSent);
    EXPECT_EQ(service.history()[0].attempt, 2);
    EXPECT_EQ(service.history()[0].status, PrintJobStatus::dataSent);

    bridge.writesToRefuse = 2;
    const PrintJobResult failed = run(service.testPrint(std::nullopt, "Ganesh", std::nullopt));
    EXPECT_EQ(failed.message, "Write failed");
    EXPECT_EQ(service.linkState(), PrinterLinkState::printFailed);
}

// The first job's only write is refused. Its reconnect then throws out of connect and ensureReady,
// past runJob, into the catch in pumpQueue, which has to answer the caller and carry on with the
// next job.
TEST_F(PrinterServiceTest, AJobThatBreaksAnswersItsCallerAndTheQueueGoesOn) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    bridge.reachable = {"Counter58"};
    bridge.writesToRefuse = 1;
    // The registry breaks while the job reconnects: remembering the connection throws.
    bridge.beforeWrite = [this] {
        bridge.beforeWrite = nullptr;
        StowboxDatabase::settingsBox().close();
    };
    test::StartedTask<PrintJobResult> broken(service.enqueueAndWait("one", "k1", PrintJobKind::receipt, {}, {}));
    // Started while the first job is still under way, so it waits in the queue behind it.
    test::StartedTask<PrintJobResult> next(service.enqueueAndWait("two", "k2", PrintJobKind::receipt, {}, {}));
    // At most 200 steps of 50 ms, ten seconds of fake time, so a job that is never answered fails
    // the test and does not hang it.
    for (int step = 0; step < 200 && !next.done(); ++step) timers.advance(50);
    const PrintJobResult first = broken.result();
    EXPECT_EQ(first.status, PrintJobStatus::failed);
    EXPECT_EQ(first.message, "Print failed");
    EXPECT_EQ(next.result().status, PrintJobStatus::dataSent);
    // Only "two" arrives: the refused write is not recorded and the first job never reached a
    // second one.
    EXPECT_EQ(bridge.written, (QList<QByteArray>{"two"}));
}

TEST_F(PrinterServiceTest, TheHistoryKeepsTheNewestForty) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    bridge.reachable = {"Counter58"};
    // Jobs 0 to 40 make 41, one above the limit, so key "0" drops out and "1" is the oldest left.
    for (int i = 0; i < 41; ++i) run(service.enqueueAndWait("x", QString::number(i), PrintJobKind::receipt, {}, {}));
    ASSERT_EQ(service.history().size(), 40);
    EXPECT_EQ(service.history().first().key, "40");
    EXPECT_EQ(service.history().last().key, "1");
}

// The first connect still has to wait out its 200 ms pause before the probe, so the second meets
// the guard and gets false. The 20 steps of 50 ms then give the first a full second to finish,
// untouched by the refused call.
TEST_F(PrinterServiceTest, ASecondConnectWhileOneRunsAnswersFalse) {
    bridge.reachable = {"Counter58"};
    test::StartedTask<bool> first(service.connect({.name = "C", .address = "Counter58"}, false));
    EXPECT_FALSE(run(service.connect({.name = "C", .address = "Counter58"}, false)));
    for (int step = 0; step < 20 && !first.done(); ++step) timers.advance(50);
    EXPECT_TRUE(first.result());
    EXPECT_EQ(service.connectedDevice()->address, "Counter58");
}

// ensureReady without a device takes the saved printer, so this starts from a printer both saved
// and connected. Afterwards the store, the link state and the bridge must all have let go of it.
TEST_F(PrinterServiceTest, ADisconnectThatClearsTheSavedPrinterForgetsIt) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    bridge.reachable = {"Counter58"};
    ASSERT_TRUE(run(service.ensureReady(std::nullopt)));
    run(service.disconnect(true));
    EXPECT_FALSE(service.hasSavedPrinter());
    EXPECT_EQ(service.linkState(), PrinterLinkState::idle);
    EXPECT_FALSE(bridge.connected);
}

// The address alone marks the device as USB, so the Bluetooth check is skipped and the failure
// text is the one about the cable.
TEST_F(PrinterServiceTest, AUsbAddressNeverConnectsOnThisDesktop) {
    EXPECT_FALSE(run(service.connect({.name = "Epson", .address = "usb:1-2"}, false)));
    EXPECT_EQ(service.lastError(), "Allow USB access, keep the cable plugged in, then try Epson again");
}

TEST_F(PrinterServiceTest, LabelCopiesGoOverTheLinkWithPausesBetween) {
    save({printer("c", PrinterRole::counter, "windows", "Counter58")});
    bridge.reachable = {"Counter58"};
    // The picture fits the label's size at 8 dots per millimetre: 48 × 8 = 384 and 25 × 8 = 200.
    QImage label(384, 200, QImage::Format_RGB32);
    label.fill(Qt::white);
    const LabelDrawing drawing{.widthMm = 48, .heightMm = 25, .render = [&](const LabelMediaProfile&) {
                                   return std::optional<QImage>(label);
                               }};
    QList<std::pair<int, int>> progress;
    // Clears both records first, so each run's counts stand alone.
    const auto copies = [&](int count) {
        progress.clear();
        bridge.written.clear();
        return run(service.printTorvellTemplate(count, true, drawing, [&](int i, int n) { progress.append({i, n}); }));
    };
    EXPECT_EQ(copies(3).status, PrintJobStatus::dataSent);
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_EQ(bridge.written.size(), 3);  // one write per copy, the first with the sticker size in front
    EXPECT_TRUE(bridge.written[0].startsWith(QByteArray("\x1c\x25\x02", 3)));
    // Equal later copies, together with the first one ending in the same page, show that only the
    // setup bytes set the first write apart.
    EXPECT_EQ(bridge.written[1], bridge.written[2]);
    EXPECT_TRUE(bridge.written[0].endsWith(bridge.written[1]));
    copies(0);
    // Zero is raised to one copy and 150 is cut to 99, seen through the number of progress calls.
    EXPECT_EQ(progress.size(), 1);
    copies(150);
    EXPECT_EQ(progress.size(), 99);

    bridge.writesToRefuse = 0;
    bridge.beforeWrite = [&] {
        // The hook runs ahead of each write, so with one copy already recorded the refusal hits
        // the second. Progress is told before the write, which makes two calls, and the third copy
        // is not begun.
        if (bridge.written.size() == 1) bridge.writesToRefuse = 1;  // the second copy
    };
    const PrintJobResult refused = copies(3);
    EXPECT_EQ(refused, PrintJobResult::failure("Label printer did not accept the sticker", "label_image", "c"));
    EXPECT_EQ(progress.size(), 2);

    const LabelDrawing blank{.widthMm = 48, .heightMm = 25, .render = [](const LabelMediaProfile&) {
                                 return std::optional<QImage>();
                             }};
    bridge.beforeWrite = nullptr;
    // The empty callback is allowed, since printTorvellTemplate checks it before calling. The
    // failure still names printer "c", because the printer was found and ready before the drawing
    // gave no image.
    EXPECT_EQ(run(service.printTorvellTemplate(1, false, blank, {})),
              PrintJobResult::failure("Could not draw the label", "label_image", "c"));
}

TEST_F(PrinterServiceTest, LabelsGoToTheLabelsPrinterWhenOneIsSaved) {
    QImage label(400, 200, QImage::Format_RGB32);
    label.fill(Qt::white);
    const LabelDrawing drawing{.widthMm = 50, .heightMm = 25, .render = [&](const LabelMediaProfile&) {
                                   return std::optional<QImage>(label);
                               }};
    // A labels printer that is saved but switched off must count as absent, which leaves the
    // labels to the counter printer.
    ConfiguredPrinter off = printer("l", PrinterRole::label, "windows", "Stickers");
    off.enabled = false;
    struct Case {
        const char* name;
        QList<ConfiguredPrinter> printers;
        // Holds the address the bridge should end up connected to; in the last case that is a
        // serial port.
        const char* queue;
        const char* printerId;
    };
    const Case cases[] = {
        {"the counter printer alone", {printer("c", PrinterRole::counter, "windows", "Counter58")}, "Counter58", "c"},
        {"a labels printer beside it",
         {printer("c", PrinterRole::counter, "windows", "Counter58"), printer("l", PrinterRole::label, "windows", "Stickers")},
         "Stickers", "l"},
        {"a labels printer switched off", {printer("c", PrinterRole::counter, "windows", "Counter58"), off}, "Counter58", "c"},
        {"a labels printer and no counter printer", {printer("l", PrinterRole::label, "btcom", "COM7")}, "COM7", "l"},
    };
    // All addresses answer, so the one connected shows the service's choice and not what happened
    // to be in reach. Each case wants another printer than the one before, so the link is also
    // switched every time.
    bridge.reachable = {"Counter58", "Stickers", "COM7"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save(c.printers);
        bridge.connects.clear();
        const PrintJobResult result = run(service.printTorvellTemplate(1, true, drawing, {}));
        EXPECT_EQ(result.status, PrintJobStatus::dataSent);
        EXPECT_EQ(result.printerId, c.printerId);
        EXPECT_EQ(bridge.connected, c.queue);
    }
    // With the labels printer off and the saved printer cleared, neither choice is left and the
    // request ends before any connection.
    save({off});
    store.clearPrinter();
    EXPECT_EQ(run(service.printTorvellTemplate(1, true, drawing, {})),
              PrintJobResult::failure("Main/Counter printer not configured", "no_counter_printer"));
}

TEST(LabelCopyPaceTest, ThePauseFollowsTheRasterHeight) {
    // The width stays at 64 so that only the number of rows changes between pages.
    const auto page = [](int rows) {
        QImage image(64, rows, QImage::Format_RGB32);
        image.fill(Qt::white);
        return TorvellLabelJob::pack(true, image, rows / 8.0, 8).pageBytes;
    };
    test::needApplication();
    // The pause grows with the height but not in proportion: 100 rows wait 450 ms, and twelve
    // times as many wait 2800 ms, not 5400.
    const std::pair<int, int> cases[] = {{100, 450}, {200, 500}, {400, 1'000}, {1'200, 2'800}};
    for (const auto& [rows, pause] : cases) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(labelCopyPaceMs(page(rows)), pause);
    }
    // Sixty bytes that were not packed as a page still get a pause, 500 ms.
    EXPECT_EQ(labelCopyPaceMs(QByteArray(60, 'x')), 500);
    EXPECT_EQ(TorvellLabelJob::mediaFor(false, 50, 30).detection, LabelMediaDetection::continuous);
    // The setup bytes depend on the paper: the third one is 0 here for paper without gaps, where
    // the gap-paper label test expects 2.
    EXPECT_TRUE(TorvellLabelJob::pack(false, QImage(64, 8, QImage::Format_RGB32), 1, 8).setupBytes.startsWith(
        QByteArray("\x1c\x25\x00", 3)));
}

}  // namespace
}  // namespace morvane
