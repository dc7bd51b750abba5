// A cashier's first day, driven through the whole program as a person drives it: the program
// starts on a shop folder with a catalogue and the cashier signs in against the stand-in server.
// The first sale is built from a scan, the fast-entry line and a tile, a quantity is changed and
// it is checked out with cash and UPI: the bill is then saved once, stock has left the shelf, the
// change is queued for sync and its receipt composes. Later bills are opened, returned and voided
// from the bill history.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

#include "core/business/business_flags.h"
#include "core/data/stowbox_database.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/service_locator.h"
#include "core/sync/bill_stamps.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/home/domain/home_dashboard_rules.h"
#include "features/order/data/bill_model.h"
#include "features/order/domain/order_repository.h"
#include "features/order/presentation/widgets/bill_card_delegate.h"
#include "features/product/data/product_model.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/binary/value.h"
#include "tests/support/private_cups.h"
#include "tests/support/program_rig.h"
#include "tools/escpos_viewer/esc_pos_stream.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

Product product(QString id, QString name, QString barcode, QString shortCode, double price) {
    Product item;
    item.id = std::move(id);
    item.name = std::move(name);
    item.barcode = std::move(barcode);
    item.shortCode = std::move(shortCode);
    item.price = price;
    item.stock = 10;
    item.category = QStringLiteral("Grocery");
    return item;
}

using test::shownChild;

class CounterSaleEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    // A sync the program started (the pull after sign-in, a bill's push) ends before the program
    // is taken down: left in flight, it would resume in the next test of this process on services
    // that are gone.
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // A shop folder this device has set up before, with three items in its catalogue that it
    // counts the stock of; then the program started on it, as a cashier finds it in the morning.
    void startOnAShopWithACatalogue() {
        startOnShop(catalogue, {{"stock_tracking_choice_v1", stowbox::Value(true)},
                                {"stock_tracking_enabled_v1", stowbox::Value(true)}});
    }

    static double cartQty(const QString& productId) {
        double qty = 0;
        for (const CartItem& line : sl().get<BillingBloc>().state().cartItems)
            if (line.product.id == productId) qty += line.quantity;
        return qty;
    }

    static Bill storedBill(const QString& id) {
        return sl().get<OrderRepository>().getBillById(id).value_or(Bill{});
    }

    // The bill history on show, and the card of `billId` in it once it is listed.
    void findHistoryCard(const QString& billId, QListView** list, QModelIndex* card) {
        *list = shownChild<QListView>(window, QStringLiteral("order_history_list"));
        ASSERT_NE(*list, nullptr) << "no bill history";
        QAbstractItemModel* model = (*list)->model();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QModelIndexList found = model->match(model->index(0, 0), Qt::UserRole, billId, 1, Qt::MatchExactly);
            if (!found.isEmpty()) *card = found.front();
            return card->isValid();
        }, 10'000)) << billId.toStdString();
    }

    // The bill history's card of the bill, tapped on its menu button, and the entry picked.
    void pickFromCardMenu(const QString& billId, const char* entry) {
        QListView* list = nullptr;
        QModelIndex card;
        ASSERT_NO_FATAL_FAILURE(findHistoryCard(billId, &list, &card));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          BillCardDelegate::menuButtonRect(list->visualRect(card)).center());
        QMenu* menu = shownChild<QMenu>(window, QStringLiteral("order_card_menu"));  // not one closed before
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
        menu->close();
    }

    // The first widget of the type named `name` that is shown now, or none; no waiting.
    template <class W>
    W* shownNow(const QString& name) {
        for (W* widget : window.findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    // From wherever the program stands: Home, the bill history, the bill's card menu and "Edit
    // bill", with the manager's PIN when it is asked for (chosen the first time: the counter has
    // none). Ends on the counter editing the bill. Run under ASSERT_NO_FATAL_FAILURE.
    void openForEdit(const QString& billId) {
        QAbstractButton* home = shownChild<QAbstractButton>(window, QStringLiteral("nav_home"));
        ASSERT_NE(home, nullptr) << "no side navigation";
        QTest::mouseClick(home, Qt::LeftButton);
        QWidget* history = shownChild<QWidget>(window, homeTileKey(QStringLiteral("Bill History")));
        ASSERT_NE(history, nullptr) << "no Bill History on the dashboard";
        QTest::mouseClick(history, Qt::LeftButton);
        pickFromCardMenu(billId, "order_menu_edit");
        const auto editing = [this] {
            QLabel* title = shownNow<QLabel>(QStringLiteral("terminalBillTitle"));
            return title && title->text() == QStringLiteral("Edit bill");
        };
        QLineEdit* pin = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (pin = shownNow<QLineEdit>(QStringLiteral("pin_sheet_field"))) || editing(); },
                                    10'000)) << "no PIN sheet and no counter";
        if (pin) {
            QTest::keyClicks(pin, QStringLiteral("2468"));
            if (QLineEdit* again = shownNow<QLineEdit>(QStringLiteral("pin_sheet_confirm")))
                QTest::keyClicks(again, QStringLiteral("2468"));  // a PIN chosen here is typed twice
            QTest::mouseClick(shownChild<PrimaryButton>(window, QStringLiteral("pin_sheet_submit"))->button(), Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor(editing, 10'000)) << "the counter does not edit the bill";
    }

    // On the counter: Charge, then the checkout's save as it is set, and the preview of the saved
    // bill, with the event loop running as the program's. Run under ASSERT_NO_FATAL_FAILURE.
    void chargeAndSave() {
        QWidget* charge = shownChild<QWidget>(window, QStringLiteral("terminalCharge"));
        ASSERT_NE(charge, nullptr) << "no Charge";
        QTest::mouseClick(charge, Qt::LeftButton);
        PrimaryButton* save = shownChild<PrimaryButton>(window, QStringLiteral("checkoutSave"));
        ASSERT_NE(save, nullptr) << "no checkout";
        // The checkout has taken the sale in once its button names the amount, or the edit.
        ASSERT_TRUE(QTest::qWaitFor([save] {
            return save->label().contains(QStringLiteral("\u20b9")) || save->label().startsWith(QStringLiteral("Save changes"));
        }, 10'000)) << save->label().toStdString();
        QTest::mouseMove(&window, QPoint(5, 5));
        QTest::mouseClick(save->button(), Qt::LeftButton);
        ASSERT_TRUE(test::waitInEventLoop([this] { return shownNow<QWidget>(QStringLiteral("billPreviewBack")) != nullptr; }))
            << "no preview of the saved bill; the last toast: "
            << (AppToast::data().value() ? AppToast::data().value()->message.toStdString() : std::string("none"));
    }

    // Types `code` and Enter on the counter's search line.
    void enterCode(const QString& code) {
        QLineEdit* search = shownChild<QLineEdit>(window, QStringLiteral("home_search"));
        ASSERT_NE(search, nullptr) << "no counter";
        search->setFocus();
        QTest::keyClicks(search, code);
        QTest::keyClick(search, Qt::Key_Return);
    }

    // Keys as the keyboard or a barcode scanner sends them: to the focused widget, else the window.
    void typeOnTheWindow(const QString& text, Qt::Key last) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        if (!text.isEmpty()) QTest::keyClicks(target, text);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, last);
    }

    // Home, the bill history, and the bill's card: its preview. Run under ASSERT_NO_FATAL_FAILURE.
    void openFromTheHistory(const QString& billId) {
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("nav_home")), Qt::LeftButton);
        QWidget* history = shownChild<QWidget>(window, homeTileKey(QStringLiteral("Bill History")));
        ASSERT_NE(history, nullptr) << "no Bill History on the dashboard";
        QTest::mouseClick(history, Qt::LeftButton);
        QListView* list = nullptr;
        QModelIndex card;
        ASSERT_NO_FATAL_FAILURE(findHistoryCard(billId, &list, &card));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(card).center());
        ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("billPreviewBack")), nullptr) << "no preview of the bill";
    }

    // The counter is shown, its cart holding `productId` alone, once.
    void counterHoldsOnly(const char* productId) {
        ASSERT_NE(shownChild<QLineEdit>(window, QStringLiteral("home_search")), nullptr) << "no counter";
        ASSERT_TRUE(QTest::qWaitFor([&] { return cartQty(QString::fromLatin1(productId)) == 1; }, 10'000))
            << "the scanned item is not on the bill";
        EXPECT_EQ(sl().get<BillingBloc>().state().cartItems.size(), 1);
    }

    // The morning's shop, the cashier signed in, and a salt sold from the side navigation's "New
    // bill" by its code, in cash; ends on the bill's preview, and `sold` gets its id. Run under
    // ASSERT_NO_FATAL_FAILURE.
    void sellASaltAfterTheMorningSignIn(QString* sold) {
        startOnAShopWithACatalogue();
        signIn();
        QPushButton* newBill = shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"));
        ASSERT_NE(newBill, nullptr) << "no home screen after sign-in";
        QTest::mouseClick(newBill, Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(enterCode(QStringLiteral("11")));
        ASSERT_NO_FATAL_FAILURE(counterHoldsOnly("p-salt"));
        ASSERT_NO_FATAL_FAILURE(chargeAndSave());
        *sold = StowboxDatabase::billBox().values().front()->toEntity().id;
    }

    // A bill of two salts, paid in full by `method`, saved an hour ago.
    static Bill twoSalts(const QString& id, PaymentMethod method) {
        Bill bill{.id = id,
                  .billNo = QStringLiteral("INV/26-27/") + id,
                  .createdAt = QDateTime::currentDateTime().addSecs(-3600),
                  .items = {{.productId = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .quantity = 2}},
                  .subtotal = 56,
                  .total = 56,
                  .paymentMethod = method};
        if (method == PaymentMethod::card) bill.cardAmount = 56;
        else bill.cashAmount = 56;
        return bill;
    }

    const QList<Product> catalogue{
        product(QStringLiteral("p-salt"), QStringLiteral("Tata Salt 1 kg"), QStringLiteral("8901058000017"),
                QStringLiteral("11"), 28),
        product(QStringLiteral("p-atta"), QStringLiteral("Aashirvaad Atta 5 kg"), QStringLiteral("8901725000013"),
                QStringLiteral("101"), 245),
        product(QStringLiteral("p-tea"), QStringLiteral("चाय पत्ती 250 g"), QStringLiteral("8901030000019"),
                QStringLiteral("12"), 120),
    };
};

TEST_F(CounterSaleEndToEnd, ACashiersFirstSaleIsSavedOnceWithItsStockSyncAndReceipt) {
    startOnAShopWithACatalogue();
    signIn();
    QWidget& root = window;

    // The home screen, then a new bill: on this wide window the counter is the desktop terminal.
    QPushButton* newBill = shownChild<QPushButton>(root, QStringLiteral("nav_new_bill"));
    ASSERT_NE(newBill, nullptr) << "no home screen after sign-in";
    newBill->click();
    QLineEdit* search = shownChild<QLineEdit>(root, QStringLiteral("home_search"));
    ASSERT_NE(search, nullptr) << "no counter";
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("desktopPosTerminal")), nullptr);

    // A barcode scanner types the code at once and ends it with Enter.
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("8901058000017"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cartQty(QStringLiteral("p-salt")) == 1; }, 10'000)) << "the scan added nothing";

    // Two packs of atta by the fast-entry line, then back to the counter.
    shownChild<QPushButton>(root, QStringLiteral("terminalFastBilling"))->click();
    QLineEdit* entry = shownChild<QLineEdit>(root, QStringLiteral("fast_entry_line"));
    ASSERT_NE(entry, nullptr) << "no fast-entry page";
    QTest::keyClicks(entry, QStringLiteral("2*101"));
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cartQty(QStringLiteral("p-atta")) == 2; }, 10'000));
    QTest::mouseClick(shownChild<QWidget>(root, QStringLiteral("fast_entry_back")), Qt::LeftButton);

    // The tea by its tile, and one more salt on its line.
    QWidget* teaTile = shownChild<QWidget>(root, QStringLiteral("terminal_product_p-tea"));
    ASSERT_NE(teaTile, nullptr) << "no tile back on the counter";
    QTest::mouseClick(teaTile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cartQty(QStringLiteral("p-tea")) == 1; }, 10'000));
    QString saltLine;
    for (const CartItem& line : sl().get<BillingBloc>().state().cartItems)
        if (line.product.id == QStringLiteral("p-salt")) saltLine = line.lineId;
    QWidget* saltRow = shownChild<QWidget>(root, QStringLiteral("terminalCartRow_") + saltLine);
    ASSERT_NE(saltRow, nullptr);
    saltRow->findChild<QAbstractButton*>(QStringLiteral("terminalCartRowPlus"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cartQty(QStringLiteral("p-salt")) == 2; }, 10'000));

    // Charge: 2 × 28 + 2 × 245 + 120 = 666, paid 500 in cash and 166 by UPI.
    shownChild<QPushButton>(root, QStringLiteral("terminalCharge"))->click();
    QWidget* split = shownChild<QWidget>(root, QStringLiteral("checkout_split_pay"));
    ASSERT_NE(split, nullptr) << "no checkout";
    QTest::mouseClick(split, Qt::LeftButton);
    QLineEdit* cash = shownChild<QLineEdit>(root, QStringLiteral("checkout_split_cash"));
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->text(), QStringLiteral("666.00"));
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("500"));
    QLineEdit* upi = shownChild<QLineEdit>(root, QStringLiteral("checkout_split_upi"));
    upi->selectAll();
    QTest::keyClicks(upi, QStringLiteral("166"));
    shownChild<PrimaryButton>(root, QStringLiteral("checkoutSave"))->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return StowboxDatabase::billBox().length() == 1; }, 20'000)) << "no bill saved";

    // Saved once, with its lines and tender.
    const std::vector<std::shared_ptr<BillModel>> bills = StowboxDatabase::billBox().values();
    ASSERT_EQ(bills.size(), 1u);
    const Bill bill = bills.front()->toEntity();
    EXPECT_EQ(bill.items.size(), 3);
    EXPECT_DOUBLE_EQ(bill.total, 666);
    EXPECT_DOUBLE_EQ(bill.cashAmount, 500);
    EXPECT_DOUBLE_EQ(bill.upiAmount, 166);
    EXPECT_EQ(bill.paymentMethod, PaymentMethod::split);
    EXPECT_EQ(bill.billNo, QStringLiteral("INV/26-27/1"));  // the back office's number

    // The stock has left the shelf, once.
    EXPECT_DOUBLE_EQ(storedStock(QStringLiteral("p-salt")), 8);
    EXPECT_DOUBLE_EQ(storedStock(QStringLiteral("p-atta")), 8);
    EXPECT_DOUBLE_EQ(storedStock(QStringLiteral("p-tea")), 9);

    // The bill waits in the sync queue with its stamp.
    EXPECT_TRUE(StowboxDatabase::syncQueueBox().containsKey(("bill|" + bill.id).toStdString()));
    EXPECT_TRUE(BillStamps(StowboxDatabase::billStampsBox()).find(bill.id.toStdString()).has_value());

    // And its receipt composes, with its number, every line and the tenders.
    const QStringList receipt =
        tools::EscPosStream::decode(ReceiptComposer(PrinterPaperSize::mm80).compose(bill, Shop{.name = "Ganesh Stores"}, {}))
            .textLines();
    const auto printed = [&receipt](const QString& text) {
        return std::any_of(receipt.begin(), receipt.end(), [&](const QString& line) { return line.contains(text); });
    };
    EXPECT_TRUE(printed(QStringLiteral("Bill: INV/26-27/1")));
    EXPECT_TRUE(printed(QStringLiteral("Tata Salt 1 kg")));
    EXPECT_TRUE(printed(QStringLiteral("Aashirvaad Atta 5 kg")));
    EXPECT_TRUE(printed(QStringLiteral("Paid: Cash 500.00 + UPI 166.00")));
}

TEST_F(CounterSaleEndToEnd, TheDaysBillsAreOpenedReturnedAndVoidedFromTheBillHistory) {
    startOnAShopWithACatalogue();
    signIn();
    QWidget& root = window;
    ASSERT_NE(shownChild<QPushButton>(root, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    for (const auto& [id, minutesAgo] : {std::pair{"b-1", 30}, {"b-2", 20}}) {
        const Bill bill{.id = id,
                        .billNo = QStringLiteral("INV/26-27/") + QLatin1String(id),
                        .createdAt = QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                        .items = {{.productId = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .quantity = 2}},
                        .subtotal = 56,
                        .total = 56,
                        .cashAmount = 56};
        ASSERT_TRUE(sl().get<OrderRepository>().saveBill(bill));
    }
    QWidget* history = shownChild<QWidget>(root, homeTileKey(QStringLiteral("Bill History")));
    ASSERT_NE(history, nullptr) << "no Bill History on the dashboard";
    QTest::mouseClick(history, Qt::LeftButton);

    // A bill opened from its card, and back to the list.
    QListView* list = shownChild<QListView>(root, QStringLiteral("order_history_list"));
    ASSERT_NE(list, nullptr) << "no bill history";
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }, 10'000));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QWidget* back = shownChild<QWidget>(root, QStringLiteral("billPreviewBack"));
    ASSERT_NE(back, nullptr) << "no preview of the bill";
    QTest::mouseClick(back, Qt::LeftButton);

    // One salt of the older bill comes back.
    pickFromCardMenu(QStringLiteral("b-1"), "order_menu_return");
    QLineEdit* quantity = shownChild<QLineEdit>(root, QStringLiteral("bill_return_qty_0"));
    ASSERT_NE(quantity, nullptr) << "no return screen";
    QTest::keyClicks(quantity, QStringLiteral("1"));
    shownChild<PrimaryButton>(root, QStringLiteral("bill_return_submit"))->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return storedBill(QStringLiteral("b-1")).items.value(0).returnedQty == 1; }, 10'000));

    // The other bill voided from its card, on the confirmation that covers the window.
    pickFromCardMenu(QStringLiteral("b-2"), "order_menu_void");
    // A void needs a manager's approval; on a counter without a PIN the owner chooses one first.
    QLineEdit* pin = shownChild<QLineEdit>(root, QStringLiteral("pin_sheet_field"));
    ASSERT_NE(pin, nullptr) << "no manager PIN sheet";
    QTest::keyClicks(pin, QStringLiteral("2468"));
    QTest::keyClicks(shownChild<QLineEdit>(root, QStringLiteral("pin_sheet_confirm")), QStringLiteral("2468"));
    shownChild<PrimaryButton>(root, QStringLiteral("pin_sheet_submit"))->button()->click();
    QPushButton* confirmVoid = shownChild<QPushButton>(root, QStringLiteral("confirmDestructiveButton"));
    ASSERT_NE(confirmVoid, nullptr) << "no confirmation";
    QTest::mouseClick(confirmVoid, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return storedBill(QStringLiteral("b-2")).isVoided; }, 10'000));
    EXPECT_FALSE(storedBill(QStringLiteral("b-1")).isVoided);
    // The void goes to the back office at once, as every saved bill does; waited for, so that no
    // push is under way when the program stops at the end of the test.
    const auto voidSent = [this] {
        for (const test::RecordedRequest& request : server.requests()) {
            const Json body = request.json();
            if (request.path != QLatin1String("/api/sync_push") || !body.is_object()) continue;
            for (const Json& bill : body.value("bills", Json::array()))
                if (bill.value("id", std::string()) == "b-2" && bill.value("is_voided", false)) return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(voidSent, 10'000));
    EXPECT_NE(shownChild<QListView>(root, QStringLiteral("order_history_list")), nullptr) << "still on the history";
}

// The counter's search line on the desktop terminal: a name typed until one tile is left, then
// Enter, is that item, as its code is; it was sent on as a barcode, and the counter said
// "Product not found" with the item's tile in front of the cashier.
TEST_F(CounterSaleEndToEnd, ABillIsFoundByTheNumberItsOfflineReceiptWasPrintedWithAndShowsBoth) {
    startOnAShopWithACatalogue();
    signIn();
    QWidget& root = window;
    ASSERT_NE(shownChild<QPushButton>(root, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    // Sold offline this morning; the shop's series renamed it on the sync.
    const Bill bill{.id = "b-offline",
                    .billNo = QStringLiteral("INV/26-27/9"),
                    .createdAt = QDateTime::currentDateTime().addSecs(-2 * 3600),
                    .items = {{.productId = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .quantity = 1}},
                    .subtotal = 28,
                    .total = 28,
                    .cashAmount = 28,
                    .provisionalNo = QStringLiteral("INV-C39F-0002")};
    ASSERT_TRUE(sl().get<OrderRepository>().saveBill(bill));
    QWidget* history = shownChild<QWidget>(root, homeTileKey(QStringLiteral("Bill History")));
    ASSERT_NE(history, nullptr) << "no Bill History on the dashboard";
    QTest::mouseClick(history, Qt::LeftButton);
    QLineEdit* search = shownChild<QLineEdit>(root, QStringLiteral("order_history_search"));
    ASSERT_NE(search, nullptr);
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("INV-C39F-0002"));
    QListView* list = nullptr;
    QModelIndex card;
    ASSERT_NO_FATAL_FAILURE(findHistoryCard(QStringLiteral("b-offline"), &list, &card));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(card).center());
    QLabel* printedAs = shownChild<QLabel>(root, QStringLiteral("billPreviewPrintedAs"));
    ASSERT_NE(printedAs, nullptr) << "the preview names only the new number";
    EXPECT_EQ(printedAs->text(), "Printed as INV-C39F-0002");
    EXPECT_EQ(shownChild<QLabel>(root, QStringLiteral("billPreviewTitle"))->text(), "Bill INV/26-27/9");
}

TEST_F(CounterSaleEndToEnd, EnterOnASearchThatLeavesOneTileAddsThatItem) {
    startOnAShopWithACatalogue();
    signIn();
    QWidget& root = window;
    QPushButton* newBill = shownChild<QPushButton>(root, QStringLiteral("nav_new_bill"));
    ASSERT_NE(newBill, nullptr) << "no home screen after sign-in";
    QTest::mouseClick(newBill, Qt::LeftButton);
    QLineEdit* search = shownChild<QLineEdit>(root, QStringLiteral("home_search"));
    ASSERT_NE(search, nullptr) << "no counter";

    struct Typed {
        const char* text;
        const char* added;  // the product id that comes into the cart; none when several match
        double qty;
    };
    for (const Typed& typed : {Typed{"aashirvaad", "p-atta", 1}, Typed{"2*tata sa", "p-salt", 2},
                               Typed{"t", nullptr, 0}}) {
        SCOPED_TRACE(typed.text);
        sl().get<BillingBloc>().add(ClearCartEvent{});
        search->setFocus();
        search->clear();
        QTest::keyClicks(search, QString::fromUtf8(typed.text));
        QTest::keyClick(search, Qt::Key_Return);
        if (typed.added) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return cartQty(QString::fromUtf8(typed.added)) == typed.qty; }, 10'000))
                << "the one tile was not added";
            EXPECT_TRUE(search->text().isEmpty());
        } else {
            // Several tiles: the cashier picks one; nothing is taken for them, nor called missing.
            QCoreApplication::processEvents();
            EXPECT_TRUE(sl().get<BillingBloc>().state().cartItems.isEmpty());
            EXPECT_FALSE(sl().get<BillingBloc>().state().error.has_value());
            EXPECT_EQ(search->text(), QString::fromUtf8(typed.text));
        }
    }
}

// A bill of an item taxed at 12 % and an exempt one, saved, opened for editing and saved again
// unchanged: the edit took the bill's average rate for one applying to every line without a rate
// of its own, and taxed the exempt item at it.
TEST_F(CounterSaleEndToEnd, AnEditSavedUnchangedKeepsEveryLinesGst) {
    Product ghee = product(QStringLiteral("p-ghee"), QStringLiteral("Amul Ghee 1 L"), {}, QStringLiteral("301"), 500);
    ghee.gstRate = 12;
    const Product rice = product(QStringLiteral("p-rice"), QStringLiteral("Loose rice 1 kg"), {}, QStringLiteral("302"), 250);
    // The shop chose GST on its bills; the back office's profile says so at sign-in.
    const BusinessFlags gst = BusinessFlags::presetFor(BusinessType::grocery).copyWith({.gst = true});
    answerOwnerSignIn("Ganesh Stores", {{"type", "grocery"}, {"flags", gst.toJson()}});
    startOnShop({ghee, rice}, {{"gst_bill_choice_v1", stowbox::Value(true)}});
    signIn();
    QPushButton* newBill = shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"));
    ASSERT_NE(newBill, nullptr) << "no home screen after sign-in";
    QTest::mouseClick(newBill, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(enterCode(QStringLiteral("301")));
    ASSERT_NO_FATAL_FAILURE(enterCode(QStringLiteral("302")));
    ASSERT_TRUE(QTest::qWaitFor([] { return sl().get<BillingBloc>().state().cartItems.size() == 2; }, 10'000));
    ASSERT_NO_FATAL_FAILURE(chargeAndSave());
    ASSERT_EQ(StowboxDatabase::billBox().length(), 1);
    const Bill sold = StowboxDatabase::billBox().values().front()->toEntity();
    ASSERT_GT(sold.gstAmount, 0) << "GST is not on for this shop's bills";

    ASSERT_NO_FATAL_FAILURE(openForEdit(sold.id));
    ASSERT_NO_FATAL_FAILURE(chargeAndSave());
    const Bill edited = storedBill(sold.id);
    EXPECT_NEAR(edited.gstAmount, sold.gstAmount, 0.005);
    EXPECT_NEAR(edited.total, sold.total, 0.005);
    ASSERT_EQ(edited.items.size(), 2);
    for (const BillLineItem& line : edited.items) {
        SCOPED_TRACE(line.name.toStdString());
        EXPECT_DOUBLE_EQ(line.gstRate, line.productId == QStringLiteral("p-ghee") ? 12 : 0);
    }
}

// A kirana added its rice at ₹50 with an opening stock of 5, edited the price to ₹45, and the
// counter went on charging ₹50, with the GST of ₹50, until that stock ran out: the opening stock's
// lot had been given the item's price of its day, and a shop that keeps batches took it as the
// lot's own. Driven from the product form through the counter's add to the saved bill.
TEST_F(CounterSaleEndToEnd, AnEditedPriceIsWhatTheNextBillChargesWithItsGst) {
    const BusinessFlags flags = BusinessFlags::presetFor(BusinessType::grocery).copyWith({.gst = true});
    ASSERT_TRUE(flags.batches) << "a kirana keeps batches";
    answerOwnerSignIn("Ganesh Stores", {{"type", "grocery"}, {"flags", flags.toJson()}});
    startOnShop({}, {{"gst_bill_choice_v1", stowbox::Value(true)},
                     {"stock_tracking_choice_v1", stowbox::Value(true)},
                     {"stock_tracking_enabled_v1", stowbox::Value(true)}});
    signIn();
    const auto typeInto = [](QWidget* form, const char* field, const QString& text) {
        auto* edit = form->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    const auto storedRice = [] {
        for (const auto& stored : StowboxDatabase::productBox().values())
            if (stored->name == QLatin1String("Test Rice")) return stored->toEntity();
        return Product{};
    };

    // Items, "Add Item": Test Rice at 50, GST 5 %, 5 in stock, quick code 501.
    QAbstractButton* items = shownChild<QAbstractButton>(window, QStringLiteral("nav_items"));
    ASSERT_NE(items, nullptr) << "no side navigation";
    QTest::mouseClick(items, Qt::LeftButton);
    QPushButton* addItem = shownChild<QPushButton>(window, QStringLiteral("product_add"));
    ASSERT_NE(addItem, nullptr) << "no items screen";
    QTest::mouseClick(addItem, Qt::LeftButton);
    QWidget* add = shownChild<QWidget>(window, QStringLiteral("add_product"));
    ASSERT_NE(add, nullptr) << "no add form";
    ASSERT_NO_FATAL_FAILURE(typeInto(add, "product_name", QStringLiteral("Test Rice")));
    ASSERT_NO_FATAL_FAILURE(typeInto(add, "product_price", QStringLiteral("50")));
    ASSERT_NO_FATAL_FAILURE(typeInto(add, "product_stock", QStringLiteral("5")));
    ASSERT_NO_FATAL_FAILURE(typeInto(add, "product_short_code", QStringLiteral("501")));
    auto* gstRate = add->findChild<QComboBox*>(QStringLiteral("product_gst"));
    ASSERT_NE(gstRate, nullptr) << "no GST rate on the form";
    QTest::mouseClick(gstRate, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([gstRate] { return gstRate->view()->isVisible(); })) << "the rates did not open";
    QTest::keyClick(gstRate->view(), Qt::Key_Down);
    QTest::keyClick(gstRate->view(), Qt::Key_Return);
    ASSERT_EQ(gstRate->currentText(), QStringLiteral("5%"));
    QTest::mouseClick(shownChild<PrimaryButton>(*add, QStringLiteral("product_save"))->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedRice().stock == 5; }, 10'000)) << "the rice was not added";
    EXPECT_EQ(storedRice().gstRate, 5);

    // Its card on the items screen, and 45 as its price on the edit form.
    auto* cards = shownChild<QListView>(window, QStringLiteral("product_cards"));
    ASSERT_NE(cards, nullptr) << "no items list";
    ASSERT_TRUE(QTest::qWaitFor([cards] { return cards->model()->rowCount() == 1; }, 10'000));
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualRect(cards->model()->index(0, 0)).center());
    QWidget* edit = shownChild<QWidget>(window, QStringLiteral("edit_product"));
    ASSERT_NE(edit, nullptr) << "no edit form";
    ASSERT_NO_FATAL_FAILURE(typeInto(edit, "product_price", QStringLiteral("45")));
    QTest::mouseClick(shownChild<PrimaryButton>(*edit, QStringLiteral("product_save"))->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedRice().price == 45; }, 10'000)) << "the price was not saved";

    // A new bill of two, by the rice's code, charged and saved in cash.
    QPushButton* newBill = shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"));
    ASSERT_NE(newBill, nullptr);
    QTest::mouseClick(newBill, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(enterCode(QStringLiteral("501")));
    ASSERT_NO_FATAL_FAILURE(enterCode(QStringLiteral("501")));
    const QString riceId = storedRice().id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return cartQty(riceId) == 2; }, 10'000)) << "the rice is not on the bill twice";
    ASSERT_NO_FATAL_FAILURE(chargeAndSave());
    ASSERT_EQ(StowboxDatabase::billBox().length(), 1);
    const Bill bill = StowboxDatabase::billBox().values().front()->toEntity();

    // By hand, prices without GST: 2 × 45 = 90.00; GST 5 % of 90 = 4.50, CGST 2.25 and SGST 2.25;
    // total 94.50. The old code billed 2 × 50 = 100.00 with GST 5.00, 105.00.
    ASSERT_EQ(bill.items.size(), 1);
    EXPECT_DOUBLE_EQ(bill.items[0].price, 45);
    EXPECT_DOUBLE_EQ(bill.items[0].quantity, 2);
    EXPECT_TRUE(bill.items[0].batchNo.isEmpty()) << "the open stock has no batch to name";
    EXPECT_DOUBLE_EQ(bill.subtotal, 90);
    EXPECT_DOUBLE_EQ(bill.gstAmount, 4.5);
    EXPECT_DOUBLE_EQ(bill.cgstAmount, 2.25);
    EXPECT_DOUBLE_EQ(bill.sgstAmount, 2.25);
    EXPECT_DOUBLE_EQ(bill.total, 94.5);
    EXPECT_DOUBLE_EQ(bill.cashAmount, 94.5);
    EXPECT_DOUBLE_EQ(storedStock(riceId), 3);
}

// A bill paid by card, opened for editing, one more item added: saved, it is still a card bill,
// for its new total. The checkout started the edit at "Cash received" for the full amount.
TEST_F(CounterSaleEndToEnd, AnEditedCardBillStaysACardBill) {
    startOnAShopWithACatalogue();
    signIn();
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    ASSERT_TRUE(sl().get<OrderRepository>().saveBill(twoSalts(QStringLiteral("c-1"), PaymentMethod::card)));

    ASSERT_NO_FATAL_FAILURE(openForEdit(QStringLiteral("c-1")));
    ASSERT_NO_FATAL_FAILURE(enterCode(QStringLiteral("11")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return cartQty(QStringLiteral("p-salt")) == 3; }, 10'000));
    ASSERT_NO_FATAL_FAILURE(chargeAndSave());
    const Bill edited = storedBill(QStringLiteral("c-1"));
    EXPECT_DOUBLE_EQ(edited.total, 84);
    EXPECT_EQ(edited.paymentMethod, PaymentMethod::card);
    EXPECT_DOUBLE_EQ(edited.cardAmount, 84);
    EXPECT_DOUBLE_EQ(edited.cashAmount, 0);
}

// However an edit is left, the next "New bill" is a new, empty one. Left by the side navigation,
// the counter came back editing the old bill, and the next customer's items joined its lines;
// the edit's own back arrow did nothing.
TEST_F(CounterSaleEndToEnd, AnEditLeftAnyWayEndsAndTheNextNewBillIsEmpty) {
    startOnAShopWithACatalogue();
    signIn();
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    ASSERT_TRUE(sl().get<OrderRepository>().saveBill(twoSalts(QStringLiteral("e-1"), PaymentMethod::cash)));

    struct Way {
        const char* name;
        const char* control;  // what is clicked on the counter to leave the edit
    };
    for (const Way& way : {Way{"its back arrow", "terminalBack"}, Way{"the side navigation's Home", "nav_home"},
                           Way{"the side navigation's New bill", "nav_new_bill"}}) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(openForEdit(QStringLiteral("e-1")));
        QWidget* control = shownChild<QWidget>(window, QString::fromUtf8(way.control));
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton);
        if (QString::fromUtf8(way.control) != QStringLiteral("nav_new_bill")) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return shownNow<QWidget>(homeTileKey(QStringLiteral("Bill History"))); },
                                        10'000)) << "the edit was not left";
            QTest::mouseClick(shownChild<QWidget>(window, QStringLiteral("nav_new_bill")), Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([this] {
            QLabel* title = shownNow<QLabel>(QStringLiteral("terminalBillTitle"));
            return title && title->text() == QStringLiteral("Current bill");
        }, 10'000)) << "the next New bill is not a new bill";
        EXPECT_TRUE(sl().get<BillingBloc>().state().cartItems.isEmpty());
        EXPECT_FALSE(sl().get<BillingBloc>().state().editingBill.has_value());
    }
}

// The bill's preview is left by Esc as by its back arrow, and a barcode scanned while it is open
// is the next sale's first item; a preview opened from the bill history leads to a new bill too.
// Esc did nothing, and the scanner's code went nowhere.
TEST_F(CounterSaleEndToEnd, TheBillPreviewLeavesOnEscAndTakesAScanToTheCounter) {
    QString sold;
    ASSERT_NO_FATAL_FAILURE(sellASaltAfterTheMorningSignIn(&sold));

    // After the sale: Esc ends it, as the back arrow does, and Home shows.
    typeOnTheWindow({}, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return shownNow<QWidget>(homeTileKey(QStringLiteral("Bill History"))); }, 10'000))
        << "Esc did not leave the preview";
    EXPECT_TRUE(sl().get<BillingBloc>().state().cartItems.isEmpty());

    // Opened again from the bill history: Esc goes back to the history.
    ASSERT_NO_FATAL_FAILURE(openFromTheHistory(sold));
    typeOnTheWindow({}, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return shownNow<QListView>(QStringLiteral("order_history_list")); }, 10'000))
        << "Esc did not leave the preview";

    // A scan there opens the counter with the item; so does "New bill", to the sale in progress.
    ASSERT_NO_FATAL_FAILURE(openFromTheHistory(sold));
    typeOnTheWindow(QStringLiteral("8901725000013"), Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(counterHoldsOnly("p-atta"));
    ASSERT_NO_FATAL_FAILURE(openFromTheHistory(sold));
    PrimaryButton* next = shownChild<PrimaryButton>(window, QStringLiteral("billPreviewNewBill"));
    ASSERT_NE(next, nullptr) << "no way from the bill to a new bill";
    QTest::mouseClick(next->button(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(counterHoldsOnly("p-atta"));

    // A scan on the preview of a sale just made starts the next sale with it.
    ASSERT_NO_FATAL_FAILURE(chargeAndSave());
    typeOnTheWindow(QStringLiteral("8901058000017"), Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(counterHoldsOnly("p-salt"));
}

// A sale voided on its own preview, right after the checkout, leaves the preview as "Done" does:
// the sale is over and Home shows. The preview is then the only page, with nothing under it to
// go back to, and it stood on the voided bill, still saying "Paid".
TEST_F(CounterSaleEndToEnd, ASaleVoidedOnThePreviewRightAfterTheCheckoutLeavesItForHome) {
    QString sold;
    ASSERT_NO_FATAL_FAILURE(sellASaltAfterTheMorningSignIn(&sold));

    QPushButton* remove = shownChild<QPushButton>(window, QStringLiteral("billPreviewDelete"));
    ASSERT_NE(remove, nullptr) << "no Delete bill on the preview";
    QTest::mouseClick(remove, Qt::LeftButton);
    QLineEdit* pin = nullptr;
    ASSERT_TRUE(test::waitInEventLoop([&] {
        return (pin = shownNow<QLineEdit>(QStringLiteral("pin_sheet_field")));
    })) << "no manager PIN sheet";
    QTest::keyClicks(pin, QStringLiteral("2468"));
    if (QLineEdit* again = shownNow<QLineEdit>(QStringLiteral("pin_sheet_confirm")))
        QTest::keyClicks(again, QStringLiteral("2468"));  // a PIN chosen here is typed twice
    QTest::mouseClick(shownChild<PrimaryButton>(window, QStringLiteral("pin_sheet_submit"))->button(),
                      Qt::LeftButton);
    QPushButton* confirmVoid = nullptr;
    ASSERT_TRUE(test::waitInEventLoop([&] {
        return (confirmVoid = shownNow<QPushButton>(QStringLiteral("confirmDestructiveButton")));
    })) << "no confirmation";
    QTest::mouseClick(confirmVoid, Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return storedBill(sold).isVoided; }, 10'000));
    EXPECT_TRUE(test::waitInEventLoop([this] {
        return shownNow<QWidget>(homeTileKey(QStringLiteral("Bill History")));
    })) << "the preview of the voided bill stays";
    EXPECT_EQ(shownNow<QWidget>(QStringLiteral("billPreviewBack")), nullptr);
    EXPECT_TRUE(sl().get<BillingBloc>().state().cartItems.isEmpty());
}

// A bill saved at the counter whose receipt never reached the printer (here its queue is not
// there yet; a program killed just after the save leaves the same) is shown on the counter after
// the restart as not printed, one tap from its receipt, which then prints once and is not asked
// for again; nothing prints by itself at the start. Nothing said so, and the cashier rang the
// sale again. The receipts go to a raw queue of a print scheduler of the test's own, as a thermal
// printer's queue does, one job a receipt.
class CounterReceiptsEndToEnd : public CounterSaleEndToEnd {
protected:
    CounterReceiptsEndToEnd() {
        // The program reaches the scheduler the print system names, as on a shop's computer.
        qputenv("CUPS_SERVER", cups.server().toUtf8());
    }
    ~CounterReceiptsEndToEnd() override { qunsetenv("CUPS_SERVER"); }

    // Signed in on a shop whose counter printer is the queue "Counter_58", not there yet; one
    // salt on the counter.
    void startWithASaltOnTheCounter() {
        const Json printers = Json::array({{{"id", "c"}, {"name", "Counter"}, {"mac", "Counter_58"}, {"role", "counter"},
                                            {"link", "windows"}, {"paper", "mm58"}}});
        startOnShop(catalogue, {{"printer_profiles_v1", stowbox::Value(printers.dump())}});
        signIn();
        ASSERT_NO_FATAL_FAILURE(openCounter());
        ASSERT_NO_FATAL_FAILURE(enterCode(QStringLiteral("11")));
        ASSERT_NO_FATAL_FAILURE(counterHoldsOnly("p-salt"));
    }

    void openCounter() {
        QPushButton* newBill = shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"));
        ASSERT_NE(newBill, nullptr) << "no home screen";
        QTest::mouseClick(newBill, Qt::LeftButton);
        ASSERT_NE(shownChild<QLineEdit>(window, QStringLiteral("home_search")), nullptr) << "no counter";
    }

    // The restart, the bill shown as not printed, its one tap, and the restart after.
    void expectShownAfterARestartAndPrintedOnceOnATap() {
        ASSERT_EQ(StowboxDatabase::billBox().length(), 1);
        const Bill sold = StowboxDatabase::billBox().values().front()->toEntity();
        ASSERT_TRUE(receipts.jobs().isEmpty());
        restart();  // the program again, on the same shop folder
        ASSERT_NO_FATAL_FAILURE(openCounter());
        QLabel* unprinted = shownChild<QLabel>(window, QStringLiteral("unprintedReceipt_") + sold.id);
        ASSERT_NE(unprinted, nullptr) << "the bill is not shown as not printed";
        EXPECT_TRUE(unprinted->text().contains(sold.billNo));
        // The queue refused it: known unprinted, not one to look for in the printer's tray.
        EXPECT_TRUE(unprinted->text().contains(QStringLiteral("did not print"))) << unprinted->text().toStdString();
        // Its one row takes a row's room over the counter, not a share of the counter's.
        const QWidget* strip = shownChild<QWidget>(window, QStringLiteral("unprintedReceiptsStrip"));
        const QWidget* print = shownChild<QWidget>(window, QStringLiteral("unprintedReceiptPrint_") + sold.id);
        ASSERT_TRUE(strip && print);
        EXPECT_TRUE(QTest::qWaitFor([&] { return strip->height() < 2 * print->height(); }, 1'000))
            << "the strip's one row fills " << strip->height() << " px";

        cups.addRawQueue(QStringLiteral("Counter_58"), receipts);
        QTest::mouseClick(shownChild<QPushButton>(window, QStringLiteral("unprintedReceiptPrint_") + sold.id),
                          Qt::LeftButton);
        ASSERT_TRUE(receipts.waitForJobs(1)) << cups.errorLog().toStdString();
        EXPECT_TRUE(receipts.jobs()[0].contains(sold.billNo.toUtf8()));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !shownNow<QWidget>(QStringLiteral("unprintedReceiptsStrip")); }, 10'000))
            << "the printed bill is still shown as not printed";

        restart();
        ASSERT_NO_FATAL_FAILURE(openCounter());
        EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("unprintedReceiptsStrip"), 1'000), nullptr)
            << "a printed receipt is asked for again";
        EXPECT_EQ(receipts.jobs().size(), 1) << "a receipt printed again by itself";
    }

    test::PrivateCups cups;
    test::SocketPrinter receipts;
};

TEST_F(CounterReceiptsEndToEnd, AQuickPrintLeftUnprintedIsShownAfterARestartAndPrintsOnceOnATap) {
    ASSERT_NO_FATAL_FAILURE(startWithASaltOnTheCounter());
    QTest::mouseClick(shownChild<QWidget>(window, QStringLiteral("terminalPrint")), Qt::LeftButton);
    ASSERT_TRUE(test::waitInEventLoop([] {
        return StowboxDatabase::billBox().length() == 1 && !sl().get<BillingBloc>().state().isQuickPrinting;
    })) << "the quick print did not save its bill";
    ASSERT_NO_FATAL_FAILURE(expectShownAfterARestartAndPrintedOnceOnATap());
}

// The checkout's save, whose preview prints the receipt after it.
TEST_F(CounterReceiptsEndToEnd, ASavedBillLeftUnprintedIsShownAfterARestartAndPrintsOnceOnATap) {
    ASSERT_NO_FATAL_FAILURE(startWithASaltOnTheCounter());
    ASSERT_NO_FATAL_FAILURE(chargeAndSave());
    // The preview has tried its receipt, and the missing queue refused it.
    ASSERT_TRUE(test::waitInEventLoop([] {
        return AppToast::data().value() && AppToast::data().value()->message.contains(QStringLiteral("did not print"));
    })) << "the preview did not try its receipt";
    ASSERT_NO_FATAL_FAILURE(expectShownAfterARestartAndPrintedOnceOnATap());
}

}  // namespace
}  // namespace morvane
