// The bill preview driven as a cashier drives it: its print through the print service's fake
// outlets or through the sale engine for a relay login, the WhatsApp send against the stand-in
// back office with its 20-second claim, the void acting on what the store holds, and leaving.
// It also draws a real bill at the two desktop sizes to PNGs under bill_preview_screens/.
#include "features/billing/presentation/preview/bill_preview_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "config/routes/app_router.h"
#include "core/auth/permission_service.h"
#include "core/business/business_profile_settings.h"
#include "core/printer/share/receipt_share_helper.h"
#include "core/whatsapp/whatsapp_bill_sender.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/order/domain/credit_note.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/widgets/bill_actions.h"
#include "features/order/presentation/widgets/sale_in_progress.h"
#include "core/theme/contrast.h"
#include "features/billing/presentation/preview/kot_bill_tally_banner.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/kot_history/kot_history_page.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/screen_png.h"
#include "tests/support/print_service_rig.h"
#include "tests/support/sale_test_shop.h"
#include "tests/support/synced_stowbox.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Answers as a counter with no sale open: no cart lines, no bill being edited, and a load that
// does nothing. The fixture's BillActions gets this object instead of `sale`, so a cart left in
// the sale engine by a test has no bearing on what the actions see.
class NoSale final : public SaleInProgress {
public:
    int cartLineCount() const override { return 0; }
    std::optional<QString> editingBillId() const override { return std::nullopt; }
    void loadBillForEdit(const Bill&) override {}
};

// A takeaway bill with twelve lines, a discount, a split payment and a customer, so the receipt
// has something in each of those places. It is built in memory and saved nowhere, which the delete
// test depends on: the store does not know "b-12". The fixed date keeps the drawn pictures the
// same from run to run.
Bill realBill() {
    Bill b;
    b.id = "b-12";
    b.billNo = "INV/25-26/0012";
    b.createdAt = QDateTime(QDate(2026, 3, 5), QTime(19, 5));
    const std::pair<const char*, double> lines[] = {
        {"बासमती चावल", 120}, {"Toor Dal 1kg", 165}, {"Sunflower Oil 1L", 148}, {"Tata Salt", 28},
        {"Parle-G 800g", 90}, {"Amul Butter 500g", 285}, {"Surf Excel 1kg", 132}, {"Colgate 200g", 110},
        {"Maggi 12 pack", 168}, {"Red Label Tea 500g", 260}, {"Haldi 200g", 62}, {"Sugar 5kg", 230},
    };
    for (const auto& [name, price] : lines) {
        // The name doubles as the product id, so each of the twelve lines has an id of its own.
        // fromUtf8 is needed for the first name, which is not ASCII.
        b.items.append(BillLineItem{.productId = QString::fromUtf8(name), .name = QString::fromUtf8(name), .price = price,
                                    .quantity = 1, .hsnCode = "1006", .gstRate = 5, .unit = "pcs"});
        // The subtotal grows with the lines and comes to 1798, so adding or repricing a line moves
        // the total and the UPI share below with it.
        b.subtotal += price;
    }
    b.discountType = DiscountType::flat;
    // The flat discount of 98 brings 1798 down to 1700. The rates on the lines add nothing on top
    // of that.
    b.discountValue = b.discountAmount = 98;
    b.total = b.subtotal - b.discountAmount;
    b.cashAmount = 1000;
    // UPI takes what the cash leaves, 1700 - 1000 = 700, so the two parts of the split add up to
    // the total. A change to the lines must keep the total above 1000 or this share turns
    // negative.
    b.upiAmount = b.total - 1000;
    b.paymentMethod = PaymentMethod::split;
    b.customerName = "Asha Rao";
    // Ten digits with a space among them, which the WhatsApp test expects to be accepted as a
    // number to send to.
    b.customerMobile = "98765 43210";
    return b;
}

// A floor with one table whose session holds the given kitchen tickets, as the store keeps it.
struct TableFloor {
    // Saves the session under the same id and table each time, then has the bloc load the floor
    // again. A second call therefore replaces the tickets of the first instead of adding to them,
    // and whoever follows the bloc sees the change, as a banner already on screen must.
    void seat(QList<KotTicket> kots) {
        store.ensureSeeded();
        store.saveSessions({TableSession{.id = "s-3", .tableId = "tbl_3", .tableLabel = "T3", .kots = std::move(kots)}});
        bloc.add(LoadRestaurantFloor{});
    }

    // The members are built in this order and each one borrows from those above it, so the
    // database has to come first and the bloc last.
    test::SyncedStowbox db;
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, {}};
    RestaurantAuditLog audit{db.settings, db.clock, [] { return QStringLiteral("ravi"); }};
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = db.clock}};
};

// Builds a printed ticket whose id follows from its number, so kot(2, ...) is "k2". Product id and
// name are the same text, as they are in tableBill, so a ticket line and a bill line for one dish
// agree on both.
KotTicket kot(int number, QList<std::pair<const char*, double>> lines) {
    KotTicket ticket{.id = QStringLiteral("k%1").arg(number), .kotNumber = number,
                     .printStatus = KotPrintStatus::printed};
    for (const auto& [name, quantity] : lines)
        ticket.lines.append({.productId = QString::fromUtf8(name), .name = QString::fromUtf8(name), .quantity = quantity});
    return ticket;
}

// The bill for the session that TableFloor seats: table "tbl_3" and session "s-3" have to match
// the ids used there. The quantities 2 + 3 + 4 give the 9 billed that the tally texts expect. The
// amounts stay those of realBill, since the tally tests look at quantities and not at money.
Bill tableBill() {
    Bill b = realBill();
    b.tableId = "tbl_3";
    b.tableLabel = "T3";
    b.sessionId = "s-3";
    b.items.clear();
    for (const auto& [name, price, quantity] : {std::tuple{"Paneer Tikka", 240.0, 2.0}, std::tuple{"Masala Chai", 30.0, 3.0},
                                                std::tuple{"Butter Naan", 45.0, 4.0}})
        b.items.append({.productId = name, .name = name, .price = price, .quantity = quantity, .gstRate = 5, .unit = "pcs"});
    return b;
}

// Wires a page to fakes for the printer, the back office, files and time, and to a real order
// repository, WhatsApp sender and order bloc. What the page asks of the router is written to
// `went` as short words, so a test can compare where it was sent.
class BillPreviewPageTest : public ::testing::Test {
protected:
    // The toast belongs to the application and not to the page, so it is given this test's fake
    // timer here. Nothing in these tests advances that timer.
    BillPreviewPageTest() {
        test::needApplication();
        AppToast::setTimerSource(&toastTime);
        server.becomeBackOffice();
        server.on("POST", "/api/whatsapp_bill", test::ScriptedReply::json(200, {{"ok", true}}));
    }
    // Runs before the members are destroyed, so the toast is dismissed and lets go of `toastTime`
    // while that timer still exists. Without it the next test would begin with this test's toast,
    // and with a pointer to a timer that is gone.
    ~BillPreviewPageTest() override {
        AppToast::dismiss();
        AppToast::setTimerSource(nullptr);
    }

    // The lambdas read the fixture's fields when the page calls them, so `shop`, `whatsAppOn`,
    // `relayLogin` and `dueReceipts` may change while a page is open. `floor` is copied as a
    // pointer here, so a test has to set it before it opens the page.
    BillPreviewPage::Services services() {
        return {.sale = sale.bloc(),
                .timers = keyTime,
                .sendsToCounterPrinter = [this] { return relayLogin; },
                .printReceipt = [this](Bill b, Shop s, QString copy) { return rig.service.printReceipt(b, s, copy); },
                .receiptDue = [this](const QString& id) { return dueReceipts.contains(id); },
                .loadedShop = [this] { return shop; },
                .whatsApp = sender,
                .whatsAppOn = [this] { return whatsAppOn; },
                .receiptLook = [] { return ReceiptPaper::Look{}; },
                .receipts = receipts,
                .actions = actions,
                .orders = sale.orders().repository(),
                .orderList = orderList,
                .go = [this](const QString& to) { went.append(to); },
                .push = [this](const QString& to) { went.append("push " + to); },
                .pop = [this] { went.append("pop"); },
                .popToTables = [this] { went.append("tables"); },
                .openCounter = [this](const QString& scanned) { went.append("counter" + scanned); },
                .floor = floor};
    }
    // Shows the page and runs the events already queued, so work the page leaves until it is first
    // shown gets its chance to start. A print or a send may still be under way on return, which is
    // why the tests then wait with until().
    std::unique_ptr<BillPreviewPage> open(BillPreviewPage::Args args) {
        auto page = std::make_unique<BillPreviewPage>(services(), std::move(args));
        page->resize(1440, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    // Clicks the named widget, which is either a plain button or a PrimaryButton that wraps one;
    // the cast relies on the name belonging to one of the two. A name that is not found fails the
    // test but returns from this helper alone, so the caller's next lines still run.
    static void press(QWidget& page, const char* name) {
        QWidget* found = page.findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(found) << name;
        QAbstractButton* button = qobject_cast<QAbstractButton*>(found);
        if (!button) button = static_cast<PrimaryButton*>(found)->button();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::optional<ToastData> toast() const { return AppToast::data().value(); }
    // A label that is not there reads as an empty text, so comparing it with the words expected
    // fails cleanly instead of following a null pointer.
    static QString shownText(const QWidget& page, const char* name) {
        const auto* label = page.findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QString();
    }
    // A sale saved as the checkout saves one: its cart is still in the engine.
    Bill completedSale() {
        // One product, two of it: the cart holds a single line of quantity 2. Completing the sale
        // leaves that line in the cart, and the checks below insist on it, because a cart that was
        // already empty would let the leaving test pass without the page clearing anything.
        sale.add(sale.stored("tea", 100, 20), 2);
        sale.complete();
        EXPECT_TRUE(sale.state().billCompleted);
        EXPECT_FALSE(sale.state().cartItems.isEmpty());
        return sale.state().lastCompletedBill.value_or(Bill{});
    }
    // Saves a counter printer and puts a matching queue in the fake system. The two meet by the
    // profile's `mac`, which holds the queue name "Counter58" for this link; the profile's own
    // name is "Counter".
    void counterQueue() {
        rig.store.saveProfiles({{.id = "c", .name = "Counter", .mac = "Counter58", .role = PrinterRole::counter,
                                 .link = "windows"}});
        rig.queues.queues = {{.name = "Counter58"}};
    }
    // Runs the event loop, moving the print service's fake time on, until `done`; the receipt
    // picture is drawn on a worker thread, so each step also waits a little for it.
    bool until(const std::function<bool()>& done) {
        // At most 3000 steps, each waiting up to 10 ms of real time and moving the fake time on by
        // 50 ms: about 30 s real and 150 s fake before it gives up. Both are needed, since the
        // worker thread runs on real time and the print service's delays on fake time.
        for (int step = 0; step < 3'000 && !done(); ++step) {
            (void)QTest::qWaitFor(done, 10);  // a step of the loop; `done` is asked again below
            rig.timers.advance(50);
        }
        // Asked once more, so a condition met by the last step still counts. Callers assert on the
        // result, since the lines after it read what was waited for.
        return done();
    }

    // Whether the receipt printed as job `index` calls itself a duplicate.
    bool duplicateAt(qsizetype index) const {
        // Looks for the words in the raw bytes sent to the printer. `index` has to be a job that
        // exists, so the tests check or wait for the number of jobs first.
        return rig.queues.jobs.at(index).bytes.contains(QByteArrayLiteral("*** DUPLICATE ***"));
    }

    QStringList dueReceipts;  // the bills whose receipts never reached a printer
    test::FakeTimerSource toastTime;
    test::FakeTimerSource keyTime;
    test::FakeBackOffice server;
    test::PrintServiceRig rig;
    test::SaleTestShop sale;
    // Holds the pictures and the exported files of one test, and is removed with the fixture. It
    // stands above the sender and the receipt helper because both take their paths from it.
    QTemporaryDir scratch;
    RestaurantModeSettings restaurantMode{rig.database.settings()};
    BusinessProfileSettings profile{rig.database.settings(), restaurantMode, rig.clock};
    WhatsAppBillSender sender{{.http = HttpClient(),
                               .token = [] { return std::optional<QString>("tok"); },
                               .profile = profile,
                               .clock = rig.clock,
                               .imageFolder = scratch.filePath("pictures")}};
    test::FakeFileExport files;
    ReceiptShareHelper receipts{{.profile = profile, .files = files, .temporaryFolder = scratch.path(), .documentsFolder = scratch.path()}};
    // Works on the same repository the page is given as `orders`, so a void made through the
    // actions is what the page finds when it looks at the store.
    OrderBloc orderList{sale.orders().repository(), rig.clock};
    NoSale noSale;
    // The manager's PIN and the confirmation both answer yes at once, so pressing delete goes on
    // to the void with no dialog to wait for.
    BillActions actions{{.permissions = PermissionService::instance(),
                         .requireManagerPin = [](QWidget*, QString) -> QCoro::Task<bool> { co_return true; },
                         .confirm = [](QWidget*, ConfirmRequest) -> QCoro::Task<bool> { co_return true; },
                         .orders = orderList,
                         .reloadProducts = [] {},
                         .reloadStock = [] {},
                         .sale = noSale,
                         .go = [](const QString&) {}}};
    bool relayLogin = false;
    bool whatsAppOn = false;
    std::optional<Shop> shop = Shop{.name = "Ganesh Stores", .upiId = "ganesh@upi"};
    QStringList went;
    RestaurantBloc* floor = nullptr;
};

// The sale's own preview prints the original without being asked, and a later press of the button
// gives a duplicate. The counter queue has to be set up before the page opens, because the
// automatic print starts on its own.
TEST_F(BillPreviewPageTest, AnAutomaticPrintGoesToTheCounterQueueOnceAndSaysSo) {
    counterQueue();
    const auto page = open({.bill = realBill(), .clearCart = true, .autoPrint = true});
    ASSERT_TRUE(until([this] { return !rig.queues.jobs.isEmpty() && toast(); }));
    // Turns the loop further after the first job, so that a second automatic print would show up
    // in the count below.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(rig.queues.jobs.size(), 1);
    EXPECT_EQ(rig.queues.jobs[0].queue, "Counter58");
    EXPECT_EQ(toast()->message, "Sent to printer");

    press(*page, "billPreviewPrint");
    ASSERT_TRUE(until([this] { return rig.queues.jobs.size() == 2; })) << "the button prints again";
    EXPECT_FALSE(duplicateAt(0)) << "the sale's own receipt";
    EXPECT_TRUE(duplicateAt(1)) << "a second receipt of the same bill";
}

// A reprint from the bill history came out as the original: a customer could hold two receipts
// of one sale as if they were two. A bill whose receipt never printed still gets its original.
TEST_F(BillPreviewPageTest, AReceiptPrintedAgainIsMarkedADuplicateAndOnlyThen) {
    counterQueue();
    // Three openings without `clearCart`, so none of them is the preview of a fresh sale. Whether
    // the first print is the original then hangs on `receiptDue` alone: due gives the original,
    // not due gives a duplicate. The second print is a duplicate in each case.
    const struct {
        const char* name;
        bool due;
        bool relay;
        bool firstIsDuplicate;
    } kCases[] = {
        {"opened from the history", false, false, true},
        {"opened from the history, its receipt never printed", true, false, false},
        {"opened from the history by a cashier, printed on the counter device", false, true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        rig.queues.jobs.clear();
        sale.printer.receipts.clear();
        dueReceipts = c.due ? QStringList{QStringLiteral("b-12")} : QStringList{};
        // Both sides have to agree: the page asks `relayLogin` which way to print, and the
        // engine's fake printer has its own flag.
        relayLogin = sale.printer.relay = c.relay;
        sale.printer.result = {SalePrintResult::Status::printed, QStringLiteral("Sent to the counter printer")};
        const auto page = open({.bill = realBill()});
        for (int press = 0; press < 2; ++press) {
            // Clears the toast of the press before, so the wait below ends on this press's answer
            // and not on the old one.
            AppToast::dismiss();
            // The loop counter is also called `press` and hides the helper, hence the full name.
            BillPreviewPageTest::press(*page, "billPreviewPrint");
            ASSERT_TRUE(until([this] { return toast().has_value(); }));
        }
        if (c.relay) {
            ASSERT_EQ(sale.printer.receipts.size(), 2);
            // On this path no bytes are printed here, so the copy is read from what the engine was
            // asked for: "both" is the duplicate and "customer" the original.
            EXPECT_EQ(sale.printer.receipts[0].copyType, c.firstIsDuplicate ? "both" : "customer");
            EXPECT_EQ(sale.printer.receipts[1].copyType, "both");
        } else {
            ASSERT_EQ(rig.queues.jobs.size(), 2);
            EXPECT_EQ(duplicateAt(0), c.firstIsDuplicate);
            EXPECT_TRUE(duplicateAt(1));
        }
    }
}

// The service's refusal has to reach the cashier as a toast. Its exact words are left open; the
// test asks for the title, for some message and for an empty queue.
TEST_F(BillPreviewPageTest, APrintTheServiceRefusesShowsItsMessageUnderPrinter) {
    const auto page = open({.bill = realBill()});  // no printer saved, no queue
    press(*page, "billPreviewPrint");
    ASSERT_TRUE(until([this] { return toast().has_value(); }));
    EXPECT_EQ(toast()->title, "Printer");
    EXPECT_FALSE(toast()->message.isEmpty());
    EXPECT_TRUE(rig.queues.jobs.isEmpty());
}

// For a login that prints on the counter device, the bill and the shop go to the sale engine, and
// the toast repeats the engine's message. The empty local queue at the end shows that the receipt
// was not printed a second time by the print service.
TEST_F(BillPreviewPageTest, ARelayLoginPrintsThroughTheSaleEngineAndShowsItsWords) {
    relayLogin = true;
    sale.printer.relay = true;
    sale.printer.result = {SalePrintResult::Status::printed, QStringLiteral("Sent to the counter printer")};
    const auto page = open({.bill = realBill()});
    press(*page, "billPreviewPrint");
    ASSERT_TRUE(until([this] { return toast().has_value(); }));
    ASSERT_EQ(sale.printer.receipts.size(), 1);
    EXPECT_EQ(sale.printer.receipts[0].bill.id, "b-12");
    EXPECT_EQ(sale.printer.receipts[0].shop.name, "Ganesh Stores");
    EXPECT_EQ(toast()->message, "Sent to the counter printer");
    EXPECT_TRUE(rig.queues.jobs.isEmpty());
}

// The claim belongs to the bill and outlives the page: the first page is destroyed, and a second
// one opened 5 s later for the same bill must not send again by itself.
TEST_F(BillPreviewPageTest, AnAutomaticWhatsAppSendIsMadeOnceWithinTwentySeconds) {
    whatsAppOn = true;
    // Counts by path, so other requests to the back office do not disturb the number.
    const auto countSends = [this] {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [](const test::RecordedRequest& r) { return r.path == "/api/whatsapp_bill"; });
    };
    {
        const auto page = open({.bill = realBill(), .clearCart = true, .autoWhatsApp = true});
        ASSERT_TRUE(until([this] { return toast() && toast()->title == "WhatsApp"; }));
        EXPECT_EQ(toast()->message, "Bill sent on WhatsApp");
    }
    AppToast::dismiss();
    rig.clock.advance(5'000);
    {
        const auto again = open({.bill = realBill(), .clearCart = true, .autoWhatsApp = true});
        // Nothing signals a send that did not happen, so the loop is turned a fixed number of
        // times to let a wrong one come out.
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(countSends(), 1) << "claimed 5 s ago";
        // By hand it sends again: a manual send claims nothing.
        press(*again, "billPreviewWhatsApp");
        ASSERT_TRUE(until([&] { return countSends() == 2 && toast(); }));
    }
    // A new bill id, and a clock now 35 s past the first send, rule out the claim as the cause.
    // What is left to stop this send is the five-digit number.
    Bill noMobile = realBill();
    noMobile.id = "b-13";
    noMobile.customerMobile = "12345";
    rig.clock.advance(30'000);
    const auto third = open({.bill = noMobile, .autoWhatsApp = true});
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(countSends(), 2);
}

// Edit and delete are not built at all for a voided bill, rather than shown disabled. The WhatsApp
// button is still there to be pressed, and pressing it must reach the back office with nothing.
TEST_F(BillPreviewPageTest, AVoidedBillOffersNeitherEditNorDeleteNorWhatsApp) {
    Bill voided = realBill();
    voided.isVoided = true;
    const auto page = open({.bill = voided});
    EXPECT_FALSE(page->findChild<QWidget*>("billPreviewDelete"));
    EXPECT_FALSE(page->findChild<QWidget*>("billPreviewEdit"));
    press(*page, "billPreviewWhatsApp");
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

// The page leaves on what the store says after the void and not on the press itself. The first
// bill is in the store and ends up voided, so the page pops; the second is unknown there, so the
// page stays open.
TEST_F(BillPreviewPageTest, DeleteLeavesOnlyWhenTheStoreHoldsTheBillVoided) {
    sale.orders().sale("b-1", "INV-1", {{.productId = "custom-1", .name = "Tea", .price = 10, .quantity = 1}});
    {
        const auto page = open({.bill = sale.orders().bill("b-1")});
        press(*page, "billPreviewDelete");
        ASSERT_TRUE(until([this] { return !went.isEmpty(); }));
        EXPECT_EQ(went, QStringList{"pop"});
        EXPECT_TRUE(sale.orders().bill("b-1").isVoided);
    }
    went.clear();
    // A bill the store does not hold cannot be voided: the page stays and says why.
    const auto missing = open({.bill = realBill()});
    press(*missing, "billPreviewDelete");
    ASSERT_TRUE(until([this] { return toast().has_value(); }));
    EXPECT_TRUE(went.isEmpty());
    EXPECT_EQ(toast()->message, "Bill not found");
}

// A refused back still leaves, by the page's own route: home after a takeaway sale, the tables
// when `returnTo` names them. When back is allowed the page must call nothing, or the router's pop
// and its own would take two pages off.
TEST_F(BillPreviewPageTest, LeavingClearsTheSaleAfterASaleAndOnlyPopsOtherwise) {
    struct Case {
        const char* name;
        BillPreviewPage::Args args;
        QStringList went;
        bool backAllowed;
    };
    const Case cases[] = {
        {"after a takeaway sale", {.bill = realBill(), .clearCart = true}, {"/"}, false},
        {"after a table's sale", {.bill = realBill(), .clearCart = true, .returnTo = "/tables"}, {"tables"}, false},
        {"opened from the history: the router pops it", {.bill = realBill()}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        went.clear();
        const auto page = open(c.args);
        EXPECT_EQ(page->allowsBack(), c.backAllowed);
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(went, c.went);
    }
}

// Uses a real router, because the cart has to be cleared even when the page is left by a move it
// did not start. The first three ways press the page's buttons and show in `went`; the others move
// the router directly and leave `went` empty.
TEST_F(BillPreviewPageTest, HoweverThePreviewOfASaleIsLeftTheNextBillStartsFromAnEmptyCart) {
    // The app's router with the pages a preview is left for; the shell's entries move it as
    // these calls do.
    const struct Way {
        const char* name;
        std::function<void(AppRouter&, BillPreviewPage&)> leave;
        QStringList went;
        qsizetype linesLeft = 0;
    } ways[] = {
        {"its back arrow", [](AppRouter&, BillPreviewPage& page) { press(page, "billPreviewBack"); }, {"/"}},
        {"its New bill", [](AppRouter&, BillPreviewPage& page) { press(page, "billPreviewNewBill"); }, {"counter"}},
        {"its lower New bill", [](AppRouter&, BillPreviewPage& page) { press(page, "billPreviewNewBillBottom"); },
         {"counter"}},
        {"the side navigation's New bill", [](AppRouter& router, BillPreviewPage&) { router.push("/billing"); }, {}},
        {"a tab of the side navigation or the bottom bar",
         [](AppRouter& router, BillPreviewPage&) { router.go("/?tab=reports"); }, {}},
        // The cart is the bill being edited then, not the sale the preview followed.
        {"the counter with the bill loaded for editing",
         [this](AppRouter& router, BillPreviewPage&) {
             // Must come before the move: when the preview is left, the cart already holds the
             // bill being edited and has to survive. That bill has one line of two teas, so one
             // line is left.
             sale.bloc().add(LoadBillForEditEvent{*sale.state().lastCompletedBill});
             router.go("/billing");
         },
         {}, 1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        went.clear();
        // Each round needs a fresh sale, since the round before has emptied the cart. The route
        // below keeps a reference to this bill, so it has to live as long as the router.
        const Bill bill = completedSale();
        const auto blank = [](const RouteState&) -> QWidget* { return new QWidget; };
        RouteTable routes;
        routes.shell = {{"/", blank, {}},
                        {"/billing", blank, {}},
                        {"/billing/preview", [&](const RouteState&) -> QWidget* {
                             return new BillPreviewPage(services(), {.bill = bill, .clearCart = true});
                         }, {}}};
        QWidget window;
        AppRouter router(std::move(routes), {}, nullptr, "/billing/preview");
        router.view()->setParent(&window);
        window.resize(1440, 900);
        window.show();
        QCoreApplication::processEvents();
        auto* page = window.findChild<BillPreviewPage*>();
        ASSERT_NE(page, nullptr);
        way.leave(router, *page);
        QCoreApplication::processEvents();
        EXPECT_EQ(sale.state().cartItems.size(), way.linesLeft);
        EXPECT_EQ(went, way.went);
        // Empties the cart whatever the round left in it, as the editing round does on purpose, so
        // that one way cannot affect the next.
        sale.bloc().add(ClearCartEvent{});
        // Objects given to deleteLater normally wait for the event loop, which this test does not
        // run at this level. Delivering the deletions here ends the round's pages while the router
        // and window still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Two teas at 142 are sold and one is returned, so the note is worth -142 in the books and must
// read as 142.00 refunded. The MRP of 160 is above the price on purpose: on a sale that is a
// saving, and on the note it must not be announced.
TEST_F(BillPreviewPageTest, ACreditNoteReadsAsOneOffersNothingTheStoreRefusesAndItsSaleShowsTheReturn) {
    sale.orders().sale("b-1", "INV-1", {{.productId = "custom-1", .name = "Tea", .price = 142, .quantity = 2, .mrp = 160}});
    ASSERT_TRUE(sale.orders().repository().returnItems("b-1", {{"line:0", 1}}, "cash"));
    const QList<Bill> bills = sale.orders().allBills();
    // `note` points into `bills`, so that list has to stay in scope while the note is used.
    const auto note = std::find_if(bills.begin(), bills.end(), [](const Bill& b) { return isCreditNote(b); });
    ASSERT_NE(note, bills.end());

    const auto page = open({.bill = *note});
    EXPECT_EQ(shownText(*page, "billPreviewTitle"), "Credit note " + note->billNo);
    EXPECT_EQ(shownText(*page, "billStatusChip"), "Refund");
    EXPECT_FALSE(page->findChild<QWidget*>("billPreviewEdit"));
    EXPECT_FALSE(page->findChild<QWidget*>("billPreviewDelete")) << "the store refuses to void a credit note";
    QStringList receipt;
    for (const QLabel* line : page->findChild<QWidget*>("receiptPaper")->findChildren<QLabel*>()) receipt << line->text();
    // On the list, contains asks for a label with exactly this text; on the joined text in the
    // next checks it finds the words anywhere, which is the stricter test for something that must
    // be absent.
    EXPECT_TRUE(receipt.contains("Credit note for INV-1")) << receipt.join(" | ").toStdString();
    EXPECT_FALSE(receipt.join(" ").contains("CREDIT_NOTE"));
    EXPECT_FALSE(receipt.join(" ").contains("YOU SAVED")) << "its lines came back: nothing was saved";
    // One of the two teas came back and its ₹142.00 went back in cash: said so, never "₹-142.00"
    // beside "PAID".
    EXPECT_TRUE(receipt.contains("CREDIT NOTE"));
    EXPECT_TRUE(receipt.contains("Refunded ₹142.00")) << receipt.join(" | ").toStdString();
    EXPECT_TRUE(receipt.contains("REFUND CASH"));
    EXPECT_FALSE(receipt.contains("PAID"));
    EXPECT_FALSE(receipt.join(" ").contains("₹-")) << receipt.join(" | ").toStdString();
    EXPECT_EQ(shownText(*page, "receiptTotal"), "₹142.00");
    EXPECT_EQ(shownText(*page, "billPreviewTotal"), "₹142.00");
    test::saveScreenPng(*page, "bill_preview_screens", "credit_note");

    const auto sold = open({.bill = sale.orders().bill("b-1")});
    // One of two came back, hence "Part returned". The sale keeps its own title, and a bill with
    // no return has no such chip at all.
    EXPECT_EQ(shownText(*sold, "billReturnChip"), "Part returned");
    EXPECT_EQ(shownText(*sold, "billPreviewTitle"), "Bill INV-1");
    test::saveScreenPng(*sold, "bill_preview_screens", "returned_sale");
    const auto untouched = open({.bill = realBill()});
    EXPECT_EQ(untouched->findChild<QLabel*>("billReturnChip"), nullptr);
}

// Saves a picture at each size and checks the layout by measurement, so a squeezed receipt fails
// without anyone looking at the pictures.
TEST_F(BillPreviewPageTest, ARealBillDrawnAtBothDesktopSizes) {
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/bill_preview_screens"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const test::AppThemeScope theme;
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
        const auto page = open({.bill = realBill(), .clearCart = true});
        page->resize(size);
        // Lets the layout settle after the resize; the picture and the widths below would
        // otherwise be those of the old size.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const QString file = folder.filePath(QStringLiteral("preview_%1x%2.png").arg(size.width()).arg(size.height()));
        EXPECT_TRUE(page->grab().save(file)) << file.toStdString();
        // The receipt and the actions sit side by side, neither squeezed under its width.
        const QWidget* paper = page->findChild<QWidget*>("receiptPaper");
        const QWidget* actions = page->findChild<QWidget*>("billPreviewActions");
        ASSERT_TRUE(paper && actions);
        EXPECT_GE(paper->width(), 380);
        EXPECT_EQ(actions->width(), 360);
        // Both edges are brought into the page's coordinates before they are compared, since the
        // two widgets may have different parents. Touching is allowed, overlapping is not.
        EXPECT_LE(paper->mapTo(page.get(), QPoint(paper->width(), 0)).x(), actions->mapTo(page.get(), QPoint()).x());
    }
}

// Above a table bill's receipt: the kitchen's tickets tallied against the bill, following the
// table's session as the floor changes.
TEST_F(BillPreviewPageTest, ATableBillShowsWhetherTheKitchenWasSentWhatWasBilled) {
    TableFloor tables;
    // The kitchen was sent 2 + 2 + 4 = 8 against 9 billed: one chai is missing, so one dish is
    // out.
    tables.seat({kot(1, {{"Paneer Tikka", 2}, {"Masala Chai", 2}, {"Butter Naan", 4}})});
    // Set before open(), which copies the pointer into the services. `tables` is declared ahead of
    // the page and so is destroyed after it.
    floor = &tables.bloc;
    const test::AppThemeScope theme;
    const auto page = open({.bill = tableBill(), .returnTo = QStringLiteral("/tables")});
    auto* banner = page->findChild<KotBillTallyBanner*>();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(banner->isBalanced());
    EXPECT_EQ(banner->titleText(), "KOT vs bill · 1 mismatch");
    EXPECT_EQ(banner->detailText(), "1 KOT · 8 kitchen / 9 billed · tap history");
    for (const char* name : {"kotBillTallyTitle", "kotBillTallyDetail"}) {
        const QLabel* label = banner->findChild<QLabel*>(name);
        const QColor behind = banner->palette().color(banner->backgroundRole());
        EXPECT_GE(contrastRatio(label->palette().color(label->foregroundRole()), behind), kReadableContrast) << name;
    }
    // The banner opens the table's KOT history over the preview.
    QTest::mouseClick(banner, Qt::LeftButton);
    // The location carries the session and the day of the bill, so the history can open on that
    // day and not on today's.
    EXPECT_EQ(went, QStringList{"push " + KotHistoryPage::locationFor(tableBill().sessionId, tableBill().createdAt.date())});
    EXPECT_TRUE(went[0].contains(QStringLiteral("&day=")));
    went.clear();
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)})
        test::saveScreenPng(*page, "bill_preview_screens",
                            QStringLiteral("kot_mismatch_%1x%2").arg(size.width()).arg(size.height()), size);

    // The second ticket brings the chai to 2 + 1 = 3 and the kitchen's count to 9. The same banner
    // is read again without reopening the page, which shows that it follows the floor.
    tables.seat({kot(1, {{"Paneer Tikka", 2}, {"Masala Chai", 2}, {"Butter Naan", 4}}), kot(2, {{"Masala Chai", 1}})});
    EXPECT_TRUE(banner->isBalanced());
    EXPECT_EQ(banner->titleText(), "KOT matches bill");
    EXPECT_EQ(banner->detailText(), "2 KOT · 9 kitchen / 9 billed · tap history");
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)})
        test::saveScreenPng(*page, "bill_preview_screens",
                            QStringLiteral("kot_balanced_%1x%2").arg(size.width()).arg(size.height()), size);

    // The session now holds the chai alone. Chai agrees at 3, while the paneer (0 of 2) and the
    // naan (0 of 4) do not: two mismatches, and the plural in the title.
    tables.seat({kot(1, {{"Masala Chai", 3}})});
    EXPECT_EQ(banner->titleText(), "KOT vs bill · 2 mismatches");
}

// Two different outcomes: without a floor, or for a bill with no table, the banner is not created;
// for a table bill with no tickets or no session it exists but stays hidden. The hidden one
// matters, because a ticket may still arrive.
TEST_F(BillPreviewPageTest, NoTallyWithoutAFloorATableSessionOrAKitchenTicket) {
    TableFloor tables;
    tables.seat({});
    const auto withoutFloor = open({.bill = tableBill()});
    EXPECT_FALSE(withoutFloor->findChild<KotBillTallyBanner*>());

    floor = &tables.bloc;
    const auto takeaway = open({.bill = realBill()});
    EXPECT_FALSE(takeaway->findChild<KotBillTallyBanner*>());
    const auto noTickets = open({.bill = tableBill()});
    EXPECT_FALSE(noTickets->findChild<KotBillTallyBanner*>()->isVisible());
    Bill noSession = tableBill();
    noSession.sessionId.clear();
    const auto tableOnly = open({.bill = noSession});
    EXPECT_FALSE(tableOnly->findChild<KotBillTallyBanner*>()->isVisible());
}

// The banner on its own, without a page: the callback it is given makes it clickable and adds "tap
// history" to its text. The chai agrees at 3, yet the billed count is still 9, because it takes in
// the dishes the kitchen has no ticket for.
TEST(KotBillTallyBannerTest, WithATapActionTheBannerIsALinkAndSaysSo) {
    test::needApplication();
    TableFloor tables;
    tables.seat({kot(1, {{"Masala Chai", 3}})});
    int taps = 0;
    KotBillTallyBanner banner(tableBill(), tables.bloc, [&] { ++taps; });
    banner.resize(440, 64);
    banner.show();
    EXPECT_EQ(banner.detailText(), "1 KOT · 3 kitchen / 9 billed · tap history");
    QTest::mouseClick(&banner, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace morvane
