// The bill history driven as a person uses it, over the real bill store: which bills the date,
// status and payment filters keep, the search after its pause, the card's menu and void, and a
// scanned bill barcode.
#include "features/order/presentation/pages/order_history_page.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "core/auth/permission_service.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/refresh_indicator.h"
#include "core/widgets/app_toast.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/widgets/bill_card_delegate.h"
#include "features/order/presentation/widgets/bill_list_model.h"
#include "features/order/presentation/widgets/order_choice_sheet.h"
#include "features/order/presentation/widgets/sale_in_progress.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/held_sync.h"
#include "tests/support/order_test_shop.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Checks the bill filters and barcode matching first as plain functions on hand-made bills, then
// the whole page through a shared fixture. The fixture owns a shop database, one order list and
// two timer sources, and it records what the page asks of its surroundings: PIN and confirm
// questions, reloads, previews and pushed routes. Page tests store bills first and open the page
// after, since a bill stored later shows only once the order list is told to load again. Time
// stands at noon on a set day, and typed searches need `timers` moved on by hand.
constexpr qint64 kHour = 3'600'000;

// The time is what the date cases vary; the amounts just make an ordinary bill paid in full with
// cash.
Bill billAt(const QString& no, const QDateTime& at) {
    return Bill{.id = no, .billNo = no, .createdAt = at, .total = 100, .cashAmount = 100};
}

TEST(OrderHistoryFilterTest, DatesFollowARollingWeekAndCalendarDaysAndMonths) {
    // The two week cases fall on the same calendar day: 167 hours back is 11 March 11:00 and 169
    // hours back is 11 March 09:00. Only a limit of 168 hours counted from `now` separates them,
    // so a filter that compared dates would fail one of the two.
    const QDateTime now(QDate(2026, 3, 18), QTime(10, 0));
    const struct {
        const char* name;
        OrderHistoryFilter filter;
        QDateTime at;
        bool kept;
    } cases[] = {
        {"6 days 23 hours ago is within the week", {.preset = BillDatePreset::week}, now.addMSecs(-167 * kHour), true},
        {"7 days 1 hour ago is not, whatever its date", {.preset = BillDatePreset::week}, now.addMSecs(-169 * kHour), false},
        {"23:59 yesterday is not today", {.preset = BillDatePreset::today}, QDateTime(QDate(2026, 3, 17), QTime(23, 59)), false},
        {"00:00 today is today", {.preset = BillDatePreset::today}, QDateTime(QDate(2026, 3, 18), QTime(0, 0)), true},
        {"the 1st is this month", {.preset = BillDatePreset::month}, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), true},
        {"last month's last minute is not", {.preset = BillDatePreset::month}, QDateTime(QDate(2026, 2, 28), QTime(23, 59)), false},
        {"a custom day keeps its last second",
         {.preset = BillDatePreset::custom,
          .range = BillDateRange{QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59, 999))}},
         QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59, 500)), true},
        {"and not the next day",
         {.preset = BillDatePreset::custom,
          .range = BillDateRange{QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59, 999))}},
         QDateTime(QDate(2026, 3, 6), QTime(0, 0)), false},
        {"custom without a range keeps all", {.preset = BillDatePreset::custom}, now.addYears(-3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case filters a list of one bill, so the size of the result is 1 when the bill is
        // kept and 0 when it is dropped.
        EXPECT_EQ(c.filter.apply({billAt("B1", c.at)}, now).size(), c.kept ? 1 : 0);
    }
}

TEST(OrderHistoryFilterTest, StatusAndPaymentKeepWhatTheirNamesSay) {
    // This bill owes 50 and is voided, and the cases expect it under "voided" but not under "due"
    // or "paid": for the status filter, being voided outweighs the money owed. The payment filter
    // does not look at the voiding, so "due" there keeps it.
    Bill voidedDue{.id = "v", .billNo = "V", .paymentMethod = PaymentMethod::due, .dueAmount = 50, .isVoided = true};
    // A split bill is found under "split" and also under "cash" and "upi", because it holds an
    // amount of both.
    Bill split{.id = "s", .billNo = "S", .paymentMethod = PaymentMethod::split, .cashAmount = 40, .upiAmount = 60};
    // 0.01 and the 0.009 of the next bill sit on either side of the limit for owing: this one
    // counts as due, the next as paid, so a rounding rest below a hundredth does not make a bill
    // due. Being a cash bill with a due amount, it is expected under both the "cash" and the "due"
    // payment.
    Bill due{.id = "d", .billNo = "D", .paymentMethod = PaymentMethod::cash, .dueAmount = 0.01};
    Bill paid{.id = "p", .billNo = "P", .paymentMethod = PaymentMethod::card, .dueAmount = 0.009};
    const QList<Bill> bills{voidedDue, split, due, paid};
    const struct {
        QString status, payment;
        QStringList kept;
    } cases[] = {
        {"voided", "all", {"V"}},     {"due", "all", {"D"}},      {"paid", "all", {"S", "P"}},
        {"all", "cash", {"S", "D"}},  {"all", "split", {"S"}},    {"all", "due", {"V", "D"}},
        {"all", "card", {"P"}},       {"all", "upi", {"S"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.status + " " + c.payment).toStdString());
        QStringList kept;
        for (const Bill& bill : OrderHistoryFilter{.status = c.status, .payment = c.payment}.apply(bills, QDateTime::currentDateTime()))
            kept << bill.billNo;
        // Comparing the whole list checks the order too: filtering must leave the bills in the
        // order they came in.
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(OrderHistoryFilterTest, AScannedCodeFindsItsBillThroughSeparatorsAndCaseButShortCodesOnlyWhole) {
    // Both INV numbers end in 0012, so that code names two bills. "N77" is part of CN77 but has
    // only three characters and finds nothing, while "cn77" equals the whole number once
    // separators and case are set aside.
    const QList<Bill> bills{Bill{.id = "1", .billNo = "INV/25-26/0012"}, Bill{.id = "2", .billNo = "INV-A1B2-0012"},
                            Bill{.id = "3", .billNo = "CN-77"}};
    const struct {
        const char* code;
        QStringList found;
    } cases[] = {
        {"inv/25-26/0012", {"1"}}, {"INV25260012", {"1"}}, {"inv a1b2 0012", {"2"}},
        {"0012", {"1", "2"}},      {"N77", {}},            {"cn77", {"3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QStringList found;
        for (const Bill& bill : billsMatchingScannedCode(bills, QString::fromLatin1(c.code))) found << bill.id;
        EXPECT_EQ(found, c.found);
    }
}

// Reports an empty cart and no bill being edited, so the page's actions meet no sale under way,
// and notes the id of a bill handed over for editing.
class NoSale final : public SaleInProgress {
public:
    int cartLineCount() const override { return 0; }
    std::optional<QString> editingBillId() const override { return std::nullopt; }
    void loadBillForEdit(const Bill& bill) override { edited.append(bill.id); }
    QStringList edited;
};

class OrderHistoryPageTest : public ::testing::Test {
protected:
    // The noon clock decides which bills are of today: one stored 2 hours back is from 10:00 the
    // same day, one 30 hours back is from 06:00 the day before.
    OrderHistoryPageTest() {
        AppToast::setTimerSource(&toastTime);
        shop.stock().clock.setNowMs(QDateTime(QDate(2026, 3, 18), QTime(12, 0)).toMSecsSinceEpoch());
    }
    // Toasts are global, so the one left over is dismissed and the timer source taken back here.
    // This body runs before the members are destroyed; without it AppToast would keep a pointer to
    // a `toastTime` that is gone.
    ~OrderHistoryPageTest() override {
        AppToast::dismiss();
        AppToast::setTimerSource(nullptr);
    }

    // Uses the number as the id as well, which is why tests can look a bill up with
    // shop.bill("INV-1"). It writes to the shop only; an open page learns of the bill through a
    // LoadOrders event.
    void store(const QString& no, qint64 hoursAgo, const QString& customer, bool voided = false) {
        Bill bill = shop.sale(no, no, {{.productId = "custom-1", .name = "Tea", .price = 50, .quantity = 2}});
        bill.createdAt = bill.createdAt.addMSecs(-hoursAgo * kHour);
        bill.customerName = customer;
        bill.isVoided = voided;
        shop.store(bill);
    }

    // The callbacks hold `this` and the page works on the fixture's `orders`, so the page must go
    // before the fixture does; as a local of the test body it does. The fixed size matters to
    // tests that click at points in the list or count on it having to scroll.
    std::unique_ptr<OrderHistoryPage> open(bool today = false) {
        auto page = std::make_unique<OrderHistoryPage>(OrderHistoryPage::Setup{
            .startToday = today,
            .actions = {.permissions = PermissionService::instance(),
                        .requireManagerPin = [this](QWidget*, QString action) -> QCoro::Task<bool> {
                            // Recording before agreeing lets a test tell a PIN that was granted
                            // from one that was never asked for: after a refusal on rights,
                            // `pinAsked` must still be empty.
                            pinAsked << action;
                            co_return true;
                        },
                        .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                            asked.push_back(request);
                            co_return true;
                        },
                        .orders = orders,
                        .reloadProducts = [this] { reloads << "products"; },
                        .reloadStock = [this] { reloads << "stock"; },
                        .sale = sale,
                        .go = [](const QString&) {}},
            .scanBillCode = {},
            .openPreview = [this](Bill bill) -> QCoro::Task<> {
                // Finishes at once, as if the preview were closed right away, so a caller waiting
                // for it goes on without the test doing anything.
                previewed << bill.billNo;
                co_return;
            },
            .pickRange = [this](QWidget*, std::pair<QDate, QDate>, QDate, QDate) { return pickedRange; },
            .refresh = {.forcedSync = sync.run(),
                        .reloadAppData = [this](QWidget*) { reloads << "app"; },
                        .screenThere = {}},
            .clock = shop.stock().clock,
            .timers = timers,
            .navigation = {.push = [this](const QString& location, std::any, std::function<void()>) { pushed << location; }},
        });
        page->resize(900, 800);
        page->show();
        return page;
    }
    // Reads the model rather than the screen, so bills scrolled out of view are included, in list
    // order.
    static QStringList shown(const OrderHistoryPage& page) {
        QStringList numbers;
        for (const Bill& bill : page.cards().bills()) numbers << bill.billNo;
        return numbers;
    }
    // Tells the page's states apart by what the visible stack page contains; "placeholders" is the
    // answer when neither a list nor the empty state is there.
    static QString body(const OrderHistoryPage& page) {
        QWidget* current = page.findChild<QStackedWidget*>()->currentWidget();
        if (current->findChild<QListView*>()) return QStringLiteral("list");
        return current->findChild<QWidget*>("order_history_empty") ? QStringLiteral("order_history_empty")
                                                                    : QStringLiteral("placeholders");
    }
    // Opens the chip's sheet and taps the row of `value`.
    static void choose(OrderHistoryPage& page, const char* chip, const QString& value) {
        QTest::mouseClick(page.findChild<QWidget*>(chip), Qt::LeftButton);
        auto* sheet = page.findChild<OrderChoiceSheet*>();
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->findChild<QPushButton*>("order_choice_" + value), Qt::LeftButton);
        // Deletes what was left for deferred deletion now. A closed sheet that was still a child
        // of the page could otherwise be the one findChild returns on the next call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The card's menu entries, by their names; leaves the menu open.
    static QMenu* openMenu(OrderHistoryPage& page, int row) {
        // The card's menu button is an area of the delegate's drawing and not a widget, so the
        // click goes to the list's viewport at the place the delegate gives for that row. The
        // result is null when the click opened no menu. Before opening another, close the menu and
        // flush deferred deletes, or the lookup by name may find the old one.
        auto* list = page.findChild<QListView*>();
        const QRect card = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, BillCardDelegate::menuButtonRect(card).center());
        return page.findChild<QMenu*>("order_card_menu");
    }
    static QStringList entries(QMenu* menu) {
        QStringList names;
        for (QAction* action : menu->actions()) names << action->text();
        return names;
    }
    std::optional<ToastData> toast() const { return AppToast::data().value(); }

    test::TempShopDatabase database;  // signed in as the owner
    // Toasts have a source of their own that no test here advances, so moving `timers` past the
    // search pause leaves a toast's time alone.
    test::FakeTimerSource toastTime;
    test::FakeTimerSource timers;
    test::OrderTestShop shop;
    // Built from the shop's repository and clock, so it must stay declared after `shop`. It
    // outlives any single page: a page opened again in the same test meets the same order list.
    OrderBloc orders{shop.repository(), shop.stock().clock};
    NoSale sale;
    test::HeldSync sync;
    QStringList pinAsked, reloads, previewed, pushed;
    std::optional<std::pair<QDate, QDate>> pickedRange;  // what the date range picker answers
    std::vector<ConfirmRequest> asked;
};

TEST_F(OrderHistoryPageTest, ChipsNarrowTheListAndClearLeavesTheSearchInForce) {
    store("INV-1", 1, "Asha");
    store("INV-2", 30, "Ravi");
    store("INV-3", 2, "Asha", true);
    auto page = open();
    // INV-3 is 2 hours old and INV-2 is 30, so the order follows the time of the bill and not its
    // number.
    EXPECT_EQ(shown(*page), (QStringList{"INV-1", "INV-3", "INV-2"}));
    EXPECT_EQ(page->findChild<QLabel*>("order_history_count")->text(), "3 bills · latest first");
    EXPECT_TRUE(page->findChild<QWidget*>("order_chip_customer")->isVisible()) << "two customers";
    EXPECT_FALSE(page->findChild<QWidget*>("order_filters_clear")->isVisible());

    QTest::keyClicks(page->findChild<QLineEdit*>("order_history_search"), "asha");
    EXPECT_EQ(shown(*page).size(), 3) << "the search waits for a pause in typing";
    timers.advance(OrderHistoryPage::kSearchDelayMs);
    EXPECT_EQ(shown(*page), (QStringList{"INV-1", "INV-3"}));

    choose(*page, "order_chip_status", "voided");
    EXPECT_EQ(shown(*page), QStringList{"INV-3"});
    EXPECT_EQ(page->findChild<AppSelectChip*>("order_chip_status")->text(), "Voided  ▾");
    // The three conditions now hold together: "asha" drops INV-2, and "paid", which takes the
    // place of "voided", drops INV-3 because it is voided. Only INV-1 is left.
    choose(*page, "order_chip_date", "today");
    choose(*page, "order_chip_status", "paid");
    EXPECT_EQ(shown(*page), QStringList{"INV-1"});

    QTest::mouseClick(page->findChild<QPushButton*>("order_filters_clear"), Qt::LeftButton);
    EXPECT_EQ(page->filter(), OrderHistoryFilter{});
    EXPECT_EQ(shown(*page), (QStringList{"INV-1", "INV-3"})) << "the search still holds";

    store("INV-9", 0, "Asha");
    // Storing alone does not reach the page; this event makes the order list read again. The new
    // bill is one of Asha's, so it passes the search and comes first as the newest.
    orders.add(LoadOrders{true});
    EXPECT_EQ(shown(*page), (QStringList{"INV-9", "INV-1", "INV-3"})) << "a silent reload keeps the search";
}

TEST_F(OrderHistoryPageTest, TheTodayRouteStartsOnTodayAndNothingFoundShowsTheEmptyState) {
    // 30 hours before noon is 06:00 on the day before, so the only bill falls outside today and
    // the list has nothing to show.
    store("INV-1", 30, "Asha");
    auto page = open(true);
    EXPECT_EQ(page->filter().preset, BillDatePreset::today);
    EXPECT_EQ(body(*page), "order_history_empty");
}

TEST_F(OrderHistoryPageTest, TheCardMenuOffersWhatTheBillAllowsAndItsVoidAsksThenVoids) {
    store("INV-1", 1, "Asha");
    store("INV-2", 2, "Asha", true);
    // Built by hand because store() sells without returns: both of the 2 pieces have come back, so
    // this bill's menu must lack "Return items" while it can still be edited and voided.
    Bill returned = shop.sale("INV-3", "INV-3", {{.productId = "custom-1", .name = "Tea", .price = 50, .quantity = 2,
                                                 .returnedQty = 2}});
    returned.createdAt = returned.createdAt.addMSecs(-3 * kHour);
    shop.store(returned);
    auto page = open();
    ASSERT_EQ(shown(*page), (QStringList{"INV-1", "INV-2", "INV-3"}));

    EXPECT_EQ(entries(openMenu(*page, 2)), (QStringList{"Edit bill", "Void bill", "Delete bill"}))
        << "nothing left to return";
    page->findChild<QMenu*>("order_card_menu")->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMenu* voidedMenu = openMenu(*page, 1);
    EXPECT_EQ(entries(voidedMenu), QStringList{"Delete bill"});
    // trigger() runs the action without a click, so the menu stays open. Deleting a voided bill is
    // offered but answered with an error, which arrives through the event loop, hence the wait.
    voidedMenu->findChild<QAction*>("order_menu_delete")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }));
    EXPECT_EQ(toast()->type, ToastType::error);
    EXPECT_EQ(toast()->message, "Bill is already voided");
    voidedMenu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QMenu* menu = openMenu(*page, 0);
    ASSERT_EQ(entries(menu), (QStringList{"Edit bill", "Void bill", "Return items", "Delete bill"}));
    menu->findChild<QAction*>("order_menu_return")->trigger();
    EXPECT_EQ(pushed, QStringList{"/orders/return/INV-1"});
    // The delete tried above went through the same actions, so the records are emptied to make the
    // counts below speak of this void alone. `pinAsked` is not emptied, which is why only its last
    // entry is compared.
    asked.clear();
    reloads.clear();
    menu->findChild<QAction*>("order_menu_void")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shop.bill("INV-1").isVoided; }));
    EXPECT_EQ(pinAsked.last(), "void this bill");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, "Cancel/void INV-1? This cannot be undone.");
    EXPECT_TRUE(asked[0].destructive);
    EXPECT_EQ(reloads, (QStringList{"products", "stock"}));
}

// After voiding the bill a search had found, the list showed every bill while the box still said
// what was searched for.
TEST_F(OrderHistoryPageTest, AVoidKeepsTheSearchTheBoxShows) {
    store("INV-0012", 2, "Asha");
    // The bill searched for is the middle one by time, with INV-0014 above it and INV-0012 below,
    // so a list that lost the search would differ in both its size and its first card.
    store("INV-0013", 1, "Ravi");
    store("INV-0014", 0, "Asha");
    auto page = open();
    auto* search = page->findChild<QLineEdit*>("order_history_search");
    QTest::keyClicks(search, "0013");
    timers.advance(OrderHistoryPage::kSearchDelayMs);
    ASSERT_EQ(shown(*page), QStringList{"INV-0013"});

    openMenu(*page, 0)->findChild<QAction*>("order_menu_void")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shop.bill("INV-0013").isVoided; }));
    EXPECT_EQ(search->text(), "0013");
    ASSERT_EQ(shown(*page), QStringList{"INV-0013"});
    // The status filter is still on all, so the voided bill keeps its card, now marked as voided;
    // the card must show the reloaded bill and not the one from before.
    EXPECT_TRUE(page->cards().bills().first().isVoided);
    EXPECT_EQ(page->findChild<QLabel*>("order_history_count")->text(), "1 bill · latest first");
}

TEST_F(OrderHistoryPageTest, ACreditNotesCardHasNoMenuAndATapOnItsCornerOpensIt) {
    Bill note = shop.sale("cn-1", "CN-INV-1-01", {{.productId = "custom-1", .name = "Tea", .price = 50, .quantity = 1}});
    note.total = note.cashAmount = -50;
    note.notes = "CREDIT_NOTE for INV-1";
    shop.store(note);
    auto page = open();
    // The click lands where other cards have their menu button. With no menu to open, it must
    // count as a tap on the card, which the preview on the next line confirms.
    EXPECT_EQ(openMenu(*page, 0), nullptr) << "the store edits, voids and returns none of it";
    EXPECT_EQ(previewed, QStringList{"CN-INV-1-01"});
}

TEST_F(OrderHistoryPageTest, ABillThatArrivesComesInAboveTheCardsInViewWithoutMovingThem) {
    // The bills are 1 to 20 hours old, so the one stored later at 0 hours is the newest and goes
    // in above them all.
    for (int i = 0; i < 20; ++i) store(QStringLiteral("INV-%1").arg(10 + i), i + 1, "Asha");
    auto page = open();
    auto* list = page->findChild<QListView*>("order_history_list");
    QScrollBar* scroll = list->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // Halfway down, there are cards above and below the view. At the very top the new card would
    // itself come into view, and nothing could be said about the others staying put.
    scroll->setValue(scroll->maximum() / 2);
    const QPoint pointer(300, 120);
    const QString under = list->indexAt(pointer).data(Qt::UserRole).toString();
    ASSERT_FALSE(under.isEmpty());

    store("INV-99", 0, "Ravi");  // as a pull from the other counter brings it
    orders.add(LoadOrders{true});
    EXPECT_EQ(shown(*page).value(0), "INV-99");
    // One more card above pushes the content down by its height, so the same card is under the
    // pointer only if the scroll position moved along with it.
    EXPECT_EQ(list->indexAt(pointer).data(Qt::UserRole).toString(), under);
}

TEST_F(OrderHistoryPageTest, TheCardVoidOfARoleWithoutTheRefundRightIsRefusedWithoutATitle) {
    store("INV-1", 1, "Asha");
    // Signs in before the page opens, in place of the fixture's owner. The menu still offers the
    // void to this role; the refusal comes when it is chosen, before any PIN is asked for.
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff("cashier"));
    auto page = open();
    openMenu(*page, 0)->findChild<QAction*>("order_menu_void")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }));
    EXPECT_EQ(toast()->message, PermissionService::instance().deniedMessage(AppPermission::refund));
    EXPECT_TRUE(toast()->title.isEmpty());
    EXPECT_TRUE(pinAsked.isEmpty());
    EXPECT_FALSE(shop.bill("INV-1").isVoided);
}

TEST_F(OrderHistoryPageTest, AScannedCodeOpensItsOneBillOrResetsTheFiltersForSeveral) {
    store("INV/25-26/0012", 1, "Asha");
    store("INV-A1B2-0012", 2, "Ravi");
    auto page = open();
    choose(*page, "order_chip_status", "due");

    // Blanks around and inside the code are ignored, so it matches INV/25-26/0012 alone. One match
    // opens the preview and puts the bill's own number, not the scanned text, into the search box.
    test::finish(page->findScannedBill(QStringLiteral("  inv 25 26 0012 ")));
    EXPECT_EQ(previewed, QStringList{"INV/25-26/0012"});
    EXPECT_EQ(page->findChild<QLineEdit*>("order_history_search")->text(), "INV/25-26/0012");

    // Two bills end in 0012, so none is previewed: the "due" status chosen above must be gone, and
    // the search box keeps the number from the scan before.
    test::finish(page->findScannedBill(QStringLiteral("0012")));
    EXPECT_EQ(previewed.size(), 1);
    EXPECT_EQ(page->filter(), OrderHistoryFilter{});
    EXPECT_EQ(toast()->message, "2 bills match this barcode");
    EXPECT_EQ(page->findChild<QLineEdit*>("order_history_search")->text(), "INV/25-26/0012");

    // "--//" is nothing but separators, so no code is left to look for, and it gets a different
    // message from "999", which can be read but names no bill.
    for (const auto& [code, message] : {std::pair{"--//", "Could not read bill barcode"}, {"999", "Bill not found"}}) {
        test::finish(page->findScannedBill(QString::fromLatin1(code)));
        EXPECT_EQ(toast()->message, message);
    }
}

// The holder loads the recent days only: the list of all dates takes in older ones as it reaches its
// end, a picked range of long ago is read when it is picked, and a scanned code finds a bill of a
// day that was never loaded.
TEST_F(OrderHistoryPageTest, OlderDaysComeInAtTheListsEndAndARangeOrAScanReachesBeyondThem) {
    store("INV-NOW", 1, "Asha");
    // Bill n is 40 + 2n days old, one every second day from 40 to 158 days back, which leaves a
    // gap of over a month after INV-NOW.
    for (int n = 0; n < 60; ++n) store(QStringLiteral("INV-OLD-%1").arg(n, 2, 10, QChar('0')), 24 * (40 + 2 * n), "Ravi");
    auto page = open();
    auto* bar = page->findChild<QListView*>()->verticalScrollBar();
    // A list that does not fill the view goes on into the past by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
    EXPECT_GT(shown(*page).size(), 1);
    EXPECT_LT(shown(*page).size(), 61) << "it stops once the view is full";
    // Each page of older days makes the list longer, so its end has to be reached anew every
    // round, and processEvents lets the request that follows the scroll run. The limit of 40
    // rounds ends the loop if older days never run out.
    for (int round = 0; round < 40 && orders.state().hasOlder; ++round) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(orders.state().hasOlder);
    EXPECT_EQ(shown(*page).size(), 61);
    EXPECT_EQ(shown(*page).last(), "INV-OLD-59");

    // Opened again, the history starts from the window; a range of long ago is read when picked.
    page.reset();
    // The first page is gone before this one is made, but `orders` is the same object, so a count
    // of 30 or fewer shows that the list itself dropped the days paged in.
    page = open();
    EXPECT_FALSE(orders.state().bills.size() > 30) << "the days paged in were let go";
    const QDate today = QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs()).date();
    // INV-OLD-49 is 40 + 98 = 138 days old and INV-OLD-50 is 140, both inside the range;
    // INV-OLD-48 at 136 and INV-OLD-51 at 142 fall just outside. The first also checks that the
    // last day picked counts.
    pickedRange = std::pair{today.addDays(-141), today.addDays(-138)};
    choose(*page, "order_chip_date", "pick");
    EXPECT_EQ(shown(*page), (QStringList{"INV-OLD-49", "INV-OLD-50"}));

    QTest::mouseClick(page->findChild<QPushButton*>("order_filters_clear"), Qt::LeftButton);
    // INV-OLD-07 is 54 days old, and this page has so far read only the recent days and the picked
    // range, so the scan has to look beyond the bills at hand.
    test::finish(page->findScannedBill(QStringLiteral("inv old 07")));
    EXPECT_EQ(previewed, QStringList{"INV-OLD-07"});
    EXPECT_TRUE(shown(*page).contains("INV-OLD-07")) << "searched for by its number";
}

TEST_F(OrderHistoryPageTest, PullingTheBillsDownSyncsReloadsAndSaysWhenTheSyncFailed) {
    store("INV-1", 1, "Asha");
    store("INV-2", 2, "Ravi");
    auto page = open();
    QWidget* cards = page->findChild<QListView*>("order_history_list")->viewport();
    const QPoint onFirstCard(300, 40);

    QTest::mousePress(cards, Qt::LeftButton, {}, onFirstCard);
    // Moves in steps of 20 pixels up to 160, as a hand would drag, so that the list sees a pull
    // growing and not a single jump.
    for (int down = 20; down <= 160; down += 20) QTest::mouseMove(cards, onFirstCard + QPoint(0, down));
    QTest::mouseRelease(cards, Qt::LeftButton, {}, onFirstCard + QPoint(0, 160));

    // The viewport's parent is the list, and the list's parent is the refresh wrapper around it.
    auto* refresh = qobject_cast<AppRefresh*>(cards->parentWidget()->parentWidget());
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(sync.runs, 1);
    // The sync is held until answer() is called, so the indicator can be seen spinning in between.
    EXPECT_TRUE(refresh->indicator().spinning());
    EXPECT_TRUE(previewed.isEmpty()) << "the pull is no tap on the card it started on";
    // The failure brings no message of its own, so the toast must supply the general text. The app
    // data is expected to be reloaded even though the sync failed.
    sync.answer({.ok = false, .message = {}});
    ASSERT_TRUE(QTest::qWaitFor([refresh] { return !refresh->refreshing(); }));
    EXPECT_FALSE(refresh->indicator().isVisible());
    EXPECT_EQ(reloads, QStringList{"app"});
    ASSERT_TRUE(toast().has_value());
    EXPECT_EQ(toast()->type, ToastType::error);
    EXPECT_EQ(toast()->title, "Sync failed");
    EXPECT_EQ(toast()->message, "Could not sync. Check your connection and try again.");
}

}  // namespace
}  // namespace morvane
