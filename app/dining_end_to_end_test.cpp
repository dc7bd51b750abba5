// A waiter's table, driven through the whole program as a person drives it, on a restaurant shop
// whose kitchen printer stands on a serial port (a pair of pseudo-terminals): T3 is opened for
// two guests from the dashboard's "Tables" tile, two teas are typed as "2*101" with a size
// picked, the ticket goes to the kitchen, and the table is billed in cash. The bill is then saved
// with T3's session, the session billed and T3 free again on the floor the bill leads back to.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/home/domain/home_dashboard_rules.h"
#include "features/kitchen/data/kds_server.h"
#include "features/kitchen/presentation/pages/kds_expo_page.h"
#include "features/kitchen/presentation/pages/kds_external_app.h"
#include "features/order/data/bill_model.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/domain/product_modifier_group.h"
#include "core/sync/setting_reads.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/domain/table_json.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "stowbox/binary/value.h"
#include "tests/support/private_cups.h"
#include "tests/support/program_rig.h"
#include "tests/support/pty_pair.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::shownChild;

class DiningEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
        // Every change of the floor is pushed live to the back office, on a worker and then the
        // network: the program goes only once the last push ended, or it would come back to a
        // program that is gone in the next test.
        bool pushed = false;
        const auto lastPush = [&pushed]() -> QCoro::Task<> {
            co_await SyncService::instance().pushLiveOrders();
            pushed = true;
        };
        lastPush();
        EXPECT_TRUE(QTest::qWaitFor([&pushed] { return pushed; }, 20'000)) << "a live push still runs";
    }

    static Product tea() {
        Product item;
        item.id = QStringLiteral("p-tea");
        item.name = QStringLiteral("Masala tea");
        item.shortCode = QStringLiteral("101");
        item.price = 30;
        item.stock = 100;
        item.category = QStringLiteral("Drinks");
        item.modifiersJson = encodeModifiersJson({{.label = "Size",
                                                   .options = {{.name = "Cutting", .price = 30}, {.name = "Full", .price = 50}},
                                                   .required = true}});
        return item;
    }

    // The floor as the program stored it.
    static Json stored(const char* key) {
        const std::optional<stowbox::Value> value = StowboxDatabase::settingsBox().get(key);
        const Json list = Json::parse(settingText(value ? &*value : nullptr).toStdString(), nullptr, false);
        return list.is_array() ? list : Json::array();
    }
    static DiningTable t3() {
        for (const Json& table : stored(RestaurantStore::kTablesKey))
            if (table.value("id", std::string()) == "tbl_3") return diningTableFromJson(table);
        return {};
    }
    static std::optional<TableSession> session(const QString& id) {
        for (const TableSession& s : FloorSessionBox(StowboxDatabase::restaurantBoxes().floor).load())
            if (s.id == id) return s;
        return std::nullopt;
    }

    // Signs in on a restaurant whose kitchen printer stands on the serial pair, opens T3 for two
    // from the dashboard's "Tables" tile, orders two full teas and sends them to the kitchen;
    // `sessionId` gets T3's session. `more` are printers beside the kitchen's, `also` items beside
    // the tea. Run under ASSERT_NO_FATAL_FAILURE.
    void sendTwoTeasToTheKitchen(QString* sessionId, const Json& more = Json::array(), const QList<Product>& also = {}) {
        answerOwnerSignIn("Ganesh Dhaba", {{"type", "restaurant"}});
        Json printers = Json::array({{{"id", "k"}, {"name", "Kitchen"}, {"mac", "COM1"}, {"role", "kot"},
                                      {"link", "btcom"}, {"paper", "mm58"}}});
        for (const Json& printer : more) printers.push_back(printer);
        const Json ports = {{"COM1", kitchen.portEnd().toStdString()}};
        startOnShop(QList<Product>{tea()} + also, {{"restaurant_mode_enabled", stowbox::Value(true)},
                              {"business_type_v1", stowbox::Value("restaurant")},
                              {"printer_profiles_v1", stowbox::Value(printers.dump())},
                              {"serial_port_names_v1", stowbox::Value(ports.dump())}});
        signIn();
        QWidget& root = window;

        QWidget* tablesTile = shownChild<QWidget>(root, homeTileKey(QStringLiteral("Tables")));
        ASSERT_NE(tablesTile, nullptr) << "no Tables tile on a restaurant's dashboard";
        QTest::mouseClick(tablesTile, Qt::LeftButton);
        QWidget* table = shownChild<QWidget>(root, QStringLiteral("floorTable_tbl_3"));
        ASSERT_NE(table, nullptr) << "no T3 on the floor";
        QTest::mouseClick(table, Qt::LeftButton);
        QLabel* guests = shownChild<QLabel>(root, QStringLiteral("startGuestsValue"));
        ASSERT_NE(guests, nullptr) << "no seating sheet";
        EXPECT_EQ(guests->text(), QStringLiteral("2"));
        shownChild<PrimaryButton>(root, QStringLiteral("startOpen"))->button()->click();

        QLineEdit* search = shownChild<QLineEdit>(root, QStringLiteral("tableOrderSearch"));
        ASSERT_NE(search, nullptr) << "no table order";
        ASSERT_TRUE(QTest::qWaitFor([] { return t3().activeSessionId.has_value(); }, 10'000)) << "T3 was not opened";
        *sessionId = *t3().activeSessionId;
        ASSERT_TRUE(session(*sessionId));
        EXPECT_EQ(session(*sessionId)->guestCount, 2);
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("2*101"));
        QTest::keyClick(search, Qt::Key_Return);
        AppSelectChip* full = shownChild<AppSelectChip>(root, QStringLiteral("modifierChip_0_Full"));
        ASSERT_NE(full, nullptr) << "no modifier sheet";
        QTest::mouseClick(full, Qt::LeftButton);
        PrimaryButton* add = shownChild<PrimaryButton>(root, QStringLiteral("modifierSheetAdd"));
        ASSERT_NE(add, nullptr);
        add->button()->click();

        // The kitchen's ticket, once the table holds the two teas.
        QPushButton* kot = shownChild<QPushButton>(root, QStringLiteral("tableOrderKot"));
        ASSERT_NE(kot, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kot->isEnabled(); }, 10'000)) << "the order never reached the table";
        EXPECT_EQ(kot->text(), QStringLiteral("Send KOT (2)"));
        QTest::mouseClick(kot, Qt::LeftButton);
        const QByteArray slip = kitchen.read(40);
        EXPECT_TRUE(slip.contains("Masala tea")) << slip.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return session(*sessionId)->kots.size() == 1; }, 10'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session(*sessionId)->kots.front().printStatus == KotPrintStatus::printed; }, 10'000));
    }

    test::PtyPair kitchen;
};

TEST_F(DiningEndToEnd, ATableIsOpenedOrderedSentToTheKitchenAndBilledInCash) {
    QString sessionId;
    ASSERT_NO_FATAL_FAILURE(sendTwoTeasToTheKitchen(&sessionId));
    QWidget& root = window;

    // The bill, paid in cash: 2 × 50.
    shownChild<QPushButton>(root, QStringLiteral("tableOrderBill"))->click();
    PrimaryButton* save = shownChild<PrimaryButton>(root, QStringLiteral("checkoutSave"));
    ASSERT_NE(save, nullptr) << "no checkout";
    // Saved once the cash received is filled in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->label().contains(QStringLiteral("\u20b9100")); }, 10'000))
        << save->label().toStdString();
    // The pointer leaves where T3 was tapped: the checkout's customer tile stands there now, and
    // the test's pointer, still over it, would open it.
    QTest::mouseMove(&window, QPoint(5, 5));
    save->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return StowboxDatabase::billBox().length() == 1; }, 20'000)) << "no bill saved";
    const Bill bill = StowboxDatabase::billBox().values().front()->toEntity();
    EXPECT_EQ(bill.sessionId, sessionId);
    EXPECT_EQ(bill.tableId, QStringLiteral("tbl_3"));
    EXPECT_DOUBLE_EQ(bill.total, 100);
    EXPECT_DOUBLE_EQ(bill.cashAmount, 100);

    ASSERT_TRUE(QTest::qWaitFor([&] { return session(sessionId)->status == TableSessionStatus::billed; }, 10'000));
    EXPECT_EQ(session(sessionId)->billId, bill.id);
    EXPECT_EQ(t3().status, TableStatus::available);
    EXPECT_FALSE(t3().activeSessionId.has_value());

    // Back from the bill to the floor, where T3 is free again.
    QWidget* back = shownChild<QWidget>(root, QStringLiteral("billPreviewBack"));
    ASSERT_NE(back, nullptr) << "no bill preview after the save";
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("floorTable_tbl_3")), nullptr) << "not back on the floor";
    // A free tile shows its seats where a running one shows its time.
    const auto showsSeats = [&root] {
        for (QWidget* tile : root.findChildren<QWidget*>(QStringLiteral("floorTable_tbl_3"))) {
            const auto* line = tile->isVisible() ? tile->findChild<QLabel*>(QStringLiteral("floorTileLine")) : nullptr;
            if (line && line->text() == QStringLiteral("2 seats")) return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(showsSeats, 10'000));

    // The kitchen's recipes from the side navigation, and a preparation batch from there.
    QWidget* nav = shownChild<QWidget>(root, QStringLiteral("webPosNav"));
    ASSERT_NE(nav, nullptr) << "no side navigation";
    auto* recipes = shownChild<QAbstractButton>(*nav, QStringLiteral("more_recipes"));
    ASSERT_NE(recipes, nullptr) << "no Recipes in the side navigation";
    recipes->click();
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("recipeHomePage")), nullptr) << "no recipe home";
    auto* batch = shownChild<AppSelectChip>(root, QStringLiteral("recipe_nav_batch"));
    ASSERT_NE(batch, nullptr) << "no Preparation batch on the recipe home";
    batch->click();
    EXPECT_NE(shownChild<QWidget>(root, QStringLiteral("recipeBatchPage")), nullptr) << "no batch screen";
}

// The kitchen's side of the same table: the ticket T3 sent shows on the kitchen screen opened from
// the dashboard's "Kitchen" tile, its START moves it to COOKING through the floor's records, and
// the recall brings it back to NEW.
TEST_F(DiningEndToEnd, ATableTicketShowsInTheKitchenMovesOnABumpAndComesBackOnRecall) {
    QString sessionId;
    ASSERT_NO_FATAL_FAILURE(sendTwoTeasToTheKitchen(&sessionId));
    QWidget& root = window;


    QTest::mouseClick(shownChild<QWidget>(root, QStringLiteral("tableOrderBack")), Qt::LeftButton);
    QWidget* floorBack = shownChild<QWidget>(root, QStringLiteral("backButton"));
    ASSERT_NE(floorBack, nullptr) << "not back on the floor";
    QTest::mouseClick(floorBack, Qt::LeftButton);
    QWidget* kitchenTile = shownChild<QWidget>(root, homeTileKey(QStringLiteral("Kitchen")));
    ASSERT_NE(kitchenTile, nullptr) << "no Kitchen tile on a restaurant's dashboard";
    QTest::mouseClick(kitchenTile, Qt::LeftButton);
    ASSERT_NE(shownChild<KdsExpoPage>(root, QStringLiteral("kdsExpoPage")), nullptr) << "the tile did not open the kitchen";

    const auto heroesIn = [&root](const char* column) {
        QStringList heroes;
        for (QWidget* box : root.findChildren<QWidget*>(QStringLiteral("kdsColumn_") + column)) {
            if (!box->isVisible()) continue;
            for (auto* hero : box->findChildren<QLabel*>(QStringLiteral("kdsHero"))) heroes.append(hero->text());
        }
        return heroes;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return heroesIn("fresh").size() == 1; }, 10'000)) << "T3's ticket is not on the board";
    const QStringList ticket = heroesIn("fresh");
    EXPECT_TRUE(heroesIn("preparing").isEmpty());

    // The display window's app, polling the program's loopback server as the second window does.
    const quint16 port = sl().get<KdsServer>().port();
    ASSERT_GT(port, 0);
    KdsExternalApp display(port, {.pollMs = 20, .stallMs = 2'000});
    const auto shownThere = [&display](KdsColumn column) {
        return display.tickets().size() == 1 && display.tickets().front().column == column;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownThere(KdsColumn::fresh); }, 10'000)) << "not in the display window";

    QPushButton* start = shownChild<QPushButton>(root, QStringLiteral("kdsBumpButton"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("START"));
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heroesIn("preparing") == ticket; }, 10'000)) << "the bump did not move it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownThere(KdsColumn::preparing); }, 10'000)) << "nor in the display window";
    EXPECT_TRUE(heroesIn("fresh").isEmpty());
    const std::optional<TableSession> bumped = session(sessionId);
    ASSERT_TRUE(bumped);
    for (const KotTicketLine& line : bumped->kots.front().lines)
        EXPECT_EQ(line.prepStatus, KotPrepStatus::preparing) << "the floor's records hold the change";

    QToolButton* recall = shownChild<QToolButton>(root, QStringLiteral("kdsRecall"));
    ASSERT_NE(recall, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recall->isEnabled(); }, 10'000));
    QTest::mouseClick(recall, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heroesIn("fresh") == ticket; }, 10'000)) << "the recall did not bring it back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownThere(KdsColumn::fresh); }, 10'000)) << "nor in the display window";
    EXPECT_FALSE(recall->isEnabled());

}

TEST_F(DiningEndToEnd, AWaitersFloorDropsTheBillButtonTheMomentAPullTurnsWaiterBillingOff) {
    // T3 runs two teas the kitchen has; this counter works as a waiter's.
    const TableSession running{.id = "s-t3", .tableId = "tbl_3", .tableLabel = "T3",
                               .openedAt = QDateTime::currentDateTime(), .updatedAt = QDateTime::currentDateTime(),
                               .guestCount = 2,
                               .lines = {TableOrderLine{.lineId = "l1", .productId = "p-tea", .name = "Masala tea",
                                                        .price = 30, .quantity = 2, .kotSentQty = 2}}};
    const DiningTable t3{.id = "tbl_3", .label = "T3", .sortOrder = 3, .status = TableStatus::runningOrder,
                         .activeSessionId = running.id};
    answerOwnerSignIn("Ganesh Dhaba", {{"type", "restaurant"}});
    startOnShop({tea()}, {{"restaurant_mode_enabled", stowbox::Value(true)},
                          {"business_type_v1", stowbox::Value("restaurant")},
                          {"staff_role_v1", stowbox::Value("waiter")},
                          {RestaurantStore::kTablesKey, stowbox::Value(Json::array({diningTableToJson(t3)}).dump())},
                          {RestaurantStore::kSessionsKey, stowbox::Value(Json::array({tableSessionToJson(running)}).dump())},
                          {RestaurantStore::kSeededKey, stowbox::Value(true)}});
    signIn();
    QWidget* tablesTile = shownChild<QWidget>(window, homeTileKey(QStringLiteral("Tables")));
    ASSERT_NE(tablesTile, nullptr) << "no Tables tile on a restaurant's dashboard";
    QTest::mouseClick(tablesTile, Qt::LeftButton);
    const auto billButton = [this](int waitMs) -> QWidget* {
        QWidget* card = shownChild<QWidget>(window, QStringLiteral("floorTable_tbl_3"), waitMs);
        return card ? shownChild<QWidget>(*card, QStringLiteral("floorCard_bill"), waitMs) : nullptr;
    };
    // A window narrower than a desktop's draws the tables as cards with their buttons.
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("floorTable_tbl_3")), nullptr) << "no T3 on the floor";
    window.resize(900, 900);
    ASSERT_NE(billButton(20'000), nullptr) << "a waiter may bill while the shop lets waiters bill";

    // Another counter turned waiter billing off; the floor's next pull brings only that.
    server.on("GET", "/api/sync_pull",
              test::ScriptedReply::json(200, {{"ok", true}, {"restaurant", {{"waiter_can_bill", false}}}}));
    SyncService::instance().pullFloorFromPeers();
    EXPECT_TRUE(test::waitInEventLoop([&] { return billButton(0) == nullptr; }))
        << "the floor still offers the Bill button";
    EXPECT_FALSE(WaiterBilling::enabled(StowboxDatabase::settingsBox()));
}

// A barcode scanned on a table's bill preview: the preview goes back to the floor, as its "New
// bill" does there, and says the code was not added rather than losing it without a word.
TEST_F(DiningEndToEnd, AScanOnATablesBillPreviewIsNotLostWithoutAWord) {
    QString sessionId;
    ASSERT_NO_FATAL_FAILURE(sendTwoTeasToTheKitchen(&sessionId));
    QWidget& root = window;
    QTest::mouseClick(shownChild<QPushButton>(root, QStringLiteral("tableOrderBill")), Qt::LeftButton);
    PrimaryButton* save = shownChild<PrimaryButton>(root, QStringLiteral("checkoutSave"));
    ASSERT_NE(save, nullptr) << "no checkout";
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->label().contains(QStringLiteral("\u20b9100")); }, 10'000));
    QTest::mouseMove(&window, QPoint(5, 5));
    QTest::mouseClick(save->button(), Qt::LeftButton);
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("billPreviewBack")), nullptr) << "no preview of the table bill";

    QCoreApplication::processEvents();  // the preview's first frame has run, as before any person's scan
    // A scanner types its code and Enter, to whatever has the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClicks(target, QStringLiteral("8901234567890"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Return);
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("floorTable_tbl_3")), nullptr) << "not back on the floor";
    ASSERT_TRUE(AppToast::data().value().has_value());
    EXPECT_EQ(AppToast::data().value()->message,
              QStringLiteral("8901234567890 was not added. Open a new bill on the counter to add it."));
}

// The counter's receipts of a restaurant that bills its tables: a raw queue of a print scheduler
// of the test's own takes them, as a thermal printer's queue does, one job a print.
class DiningReceiptsEndToEnd : public DiningEndToEnd {
protected:
    DiningReceiptsEndToEnd() {
        cups.addRawQueue(QStringLiteral("Counter_58"), receipts);
        // The program reaches the scheduler the print system names, as on a shop's computer.
        qputenv("CUPS_SERVER", cups.server().toUtf8());
    }
    ~DiningReceiptsEndToEnd() override { qunsetenv("CUPS_SERVER"); }

    static Product biscuit() {
        Product item;
        item.id = QStringLiteral("p-biscuit");
        item.name = QStringLiteral("Parle-G");
        item.shortCode = QStringLiteral("202");
        item.price = 10;
        item.stock = 100;
        item.category = QStringLiteral("Snacks");
        return item;
    }
    static Json counterQueue() {
        return Json::array({{{"id", "c"}, {"name", "Counter"}, {"mac", "Counter_58"}, {"role", "counter"},
                             {"link", "windows"}, {"paper", "mm58"}}});
    }

    // Clicks as a person's click does: the press and release go through the event loop.
    void tap(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // On the counter now shown: one biscuit by its code, charged and saved in cash; `billNo` gets
    // the saved bill's number, once its preview shows. Run under ASSERT_NO_FATAL_FAILURE.
    void sellABiscuit(QString* billNo) {
        QWidget& root = window;
        const auto billsBefore = StowboxDatabase::billBox().length();
        QLineEdit* search = shownChild<QLineEdit>(root, QStringLiteral("home_search"));
        ASSERT_NE(search, nullptr) << "no counter";
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("202"));
        QTest::keyClick(search, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return sl().get<BillingBloc>().state().cartItems.size() == 1; }, 10'000))
            << "the biscuit is not in the cart";
        QWidget* charge = shownChild<QWidget>(root, QStringLiteral("terminalCharge"));
        ASSERT_NE(charge, nullptr) << "no Charge";
        QTest::mouseClick(charge, Qt::LeftButton);
        PrimaryButton* save = shownChild<PrimaryButton>(root, QStringLiteral("checkoutSave"));
        ASSERT_NE(save, nullptr) << "no checkout";
        ASSERT_TRUE(QTest::qWaitFor([&] { return save->label().contains(QStringLiteral("\u20b910")); }, 10'000))
            << save->label().toStdString();
        QTest::mouseMove(&window, QPoint(5, 5));
        QTest::mouseClick(save->button(), Qt::LeftButton);
        // The save and the pages it opens run in an event loop as the program's: a page let go
        // is deleted in its turn, not ahead of what it had already posted.
        QLabel* title = nullptr;
        ASSERT_TRUE(test::waitInEventLoop([&] {
            if (StowboxDatabase::billBox().length() != billsBefore + 1) return false;
            for (QLabel* label : root.findChildren<QLabel*>(QStringLiteral("billPreviewTitle")))
                if (label->isVisible() && label->text().startsWith(QStringLiteral("Bill INV/"))) title = label;
            return title != nullptr;
        })) << "the biscuit's bill was not saved and shown";
        *billNo = title->text().mid(5);
    }

    // T3's bill on its checkout, once the checkout has taken the sale's payment as a person sees
    // it after its first frame; `save` gets its save button. Run under ASSERT_NO_FATAL_FAILURE.
    void openTheTablesCheckout(PrimaryButton** save) {
        QWidget& root = window;
        tap(shownChild<QPushButton>(root, QStringLiteral("tableOrderBill")));
        *save = shownChild<PrimaryButton>(root, QStringLiteral("checkoutSave"));
        ASSERT_NE(*save, nullptr) << "no checkout";
        QLineEdit* received = shownChild<QLineEdit>(root, QStringLiteral("checkoutReceived"));
        ASSERT_NE(received, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received->text() == QStringLiteral("100"); }, 10'000))
            << received->text().toStdString();
    }

    test::PrivateCups cups;
    test::SocketPrinter receipts;
};

// Billing a table leaves its checkout under the preview; the side navigation's "New bill" puts
// the counter over both. The next sale's save then reached that checkout too, which opened a
// preview of its own, and the receipt came out twice.
TEST_F(DiningReceiptsEndToEnd, TheSaleAfterATableBillFromTheSideNavigationPrintsItsReceiptOnce) {
    QString sessionId;
    ASSERT_NO_FATAL_FAILURE(sendTwoTeasToTheKitchen(&sessionId, counterQueue(), {biscuit()}));
    QWidget& root = window;

    PrimaryButton* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTheTablesCheckout(&save));
    QTest::mouseMove(&window, QPoint(5, 5));
    QTest::mouseClick(save->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return StowboxDatabase::billBox().length() == 1; }, 20'000)) << "no table bill";
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("billPreviewBack")), nullptr) << "no preview of the table bill";

    tap(shownChild<QPushButton>(root, QStringLiteral("nav_new_bill")));
    QString next;
    ASSERT_NO_FATAL_FAILURE(sellABiscuit(&next));
    // One more sale from the preview's own "New bill": its receipt comes after all of the one before.
    PrimaryButton* newBill = shownChild<PrimaryButton>(root, QStringLiteral("billPreviewNewBill"));
    ASSERT_NE(newBill, nullptr) << "no New bill on the preview";
    tap(newBill->button());
    QString after;
    ASSERT_NO_FATAL_FAILURE(sellABiscuit(&after));

    ASSERT_TRUE(receipts.waitForJobs(3)) << cups.errorLog().toStdString();
    const QList<QByteArray>& jobs = receipts.jobs();
    EXPECT_TRUE(jobs[0].contains("INV/26-27/1"));
    EXPECT_TRUE(jobs[1].contains(next.toUtf8()));
    EXPECT_TRUE(jobs[2].contains(after.toUtf8())) << "the receipt of " << next.toStdString() << " printed again";
}

// A table billed in a split leaves its checkout, with the split, under the preview; the side
// navigation's "New bill" puts the counter over both. As the next sale's total changed, that
// checkout set its split, cut to the new total, as the new sale's tenders: the biscuit's checkout
// opened on a card payment the cashier never chose, and its save took it so.
TEST_F(DiningReceiptsEndToEnd, TheSaleAfterATableBilledInASplitStartsFromItsOwnTotalInCash) {
    QString sessionId;
    ASSERT_NO_FATAL_FAILURE(sendTwoTeasToTheKitchen(&sessionId, counterQueue(), {biscuit()}));
    QWidget& root = window;

    PrimaryButton* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTheTablesCheckout(&save));
    tap(shownChild<QWidget>(root, QStringLiteral("checkout_split_pay")));
    const auto fill = [&root](const char* name, const QString& amount) {
        QLineEdit* field = shownChild<QLineEdit>(root, QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, amount);
    };
    ASSERT_NO_FATAL_FAILURE(fill("checkout_split_cash", QStringLiteral("20")));
    ASSERT_NO_FATAL_FAILURE(fill("checkout_split_card", QStringLiteral("80")));
    QTest::mouseMove(&window, QPoint(5, 5));
    QTest::mouseClick(save->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return StowboxDatabase::billBox().length() == 1; }, 20'000))
        << "no table bill";
    const Bill table = StowboxDatabase::billBox().values().front()->toEntity();
    EXPECT_DOUBLE_EQ(table.cashAmount, 20);
    EXPECT_DOUBLE_EQ(table.cardAmount, 80);
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("billPreviewBack")), nullptr)
        << "no preview of the table bill";

    tap(shownChild<QPushButton>(root, QStringLiteral("nav_new_bill")));
    QString next;
    ASSERT_NO_FATAL_FAILURE(sellABiscuit(&next));
    std::optional<Bill> biscuitBill;
    for (const auto& stored : StowboxDatabase::billBox().values())
        if (stored->toEntity().billNo == next) biscuitBill = stored->toEntity();
    ASSERT_TRUE(biscuitBill.has_value()) << next.toStdString();
    EXPECT_DOUBLE_EQ(biscuitBill->cashAmount, 10);
    EXPECT_DOUBLE_EQ(biscuitBill->cardAmount, 0);
    EXPECT_DOUBLE_EQ(biscuitBill->upiAmount, 0);
}

}  // namespace
}  // namespace morvane
