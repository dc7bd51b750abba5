// The order screens drawn at the desktop's 1440×900 in the app's theme to PNGs under
// order_screens/ beside the test program, for a person to look at.
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/auth/permission_service.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_refresh.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/pages/bill_return_page.h"
#include "features/order/presentation/pages/order_history_page.h"
#include "features/order/presentation/widgets/sale_in_progress.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/held_sync.h"
#include "tests/support/order_test_shop.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// A sale with no lines in the cart and no bill open for editing. The history page needs a
// SaleInProgress for its actions, and this one ignores a bill handed to it for editing, so drawing
// the page depends on the stored bills alone.
class EmptySale final : public SaleInProgress {
public:
    int cartLineCount() const override { return 0; }
    std::optional<QString> editingBillId() const override { return std::nullopt; }
    void loadBillForEdit(const Bill&) override {}
};

// Stores four bills before each test: a paid one, a split one with money due, a voided one and a
// credit note. Member order matters: `orders` is initialised from `shop`, so `shop` has to be
// declared above it, and destruction runs the other way round, which lets `orders` go first.
class OrderScreens : public ::testing::Test {
protected:
    OrderScreens() {
        // The lines come to 3 × 20 + 2 × 15 = 90, the sum that the split payment and the credit
        // note below are worked out from.
        const QList<BillLineItem> lines{{.productId = "custom-1", .name = "Masala Tea", .price = 20, .quantity = 3},
                                        {.productId = "custom-2", .name = "Samosa", .price = 15, .quantity = 2}};
        Bill paid = shop.sale("b1", "INV/25-26/0042", lines);
        paid.customerName = "Asha Kulkarni";
        paid.tokenNo = "17";
        paid.tableLabel = "T4";
        shop.store(paid);
        // The clock steps back before each older bill is made, so b1, b2 and b3 end up newest to
        // oldest, in the same order as their falling invoice numbers.
        shop.stock().clock.advance(-3'600'000);
        Bill due = shop.sale("b2", "INV/25-26/0041", lines);
        due.customerName = "Ravi Traders";
        // The split has to add up to the bill: 50 in cash and 40 still due make the 90 of its
        // lines.
        due.paymentMethod = PaymentMethod::split;
        due.cashAmount = 50;
        due.dueAmount = 40;
        shop.store(due);
        shop.stock().clock.advance(-3'600'000);
        Bill voided = shop.sale("b3", "INV/25-26/0040", lines);
        voided.isVoided = true;
        shop.store(voided);
        // The two steps back took 7,200,000 off the clock, so adding 10,800,000 leaves it
        // 3,600,000 past the time of b1.
        shop.stock().clock.advance(10'800'000);  // the newest: a return of the due bill
        // The note takes back only the second line, 2 Samosa at 15, so its total, subtotal and
        // cash are all set to -30. Its notes text names the invoice number of b2.
        Bill note = shop.sale("cn-1", "CN-INV2526-0041-01", {lines[1]});
        note.total = note.subtotal = note.cashAmount = -30;
        note.notes = "CREDIT_NOTE for INV/25-26/0041";
        shop.store(note);
    }
    test::AppThemeScope theme;
    test::TempShopDatabase database;
    test::FakeTimerSource timers;
    test::OrderTestShop shop;
    OrderBloc orders{shop.repository(), shop.stock().clock};
    EmptySale sale;
};

// Both screens once in English and once in Hindi, whose longer texts must still fit.
const std::pair<AppLang, const char*> kLanguages[] = {{AppLang::en, ""}, {AppLang::hi, "_hi"}};

// The language is set before the page is built, and each round builds a new page, so no text from
// the round before can stay on it. The suffix keeps the Hindi picture from overwriting the English
// one.
TEST_F(OrderScreens, BillHistoryAtTheDesktopSize) {
    for (const auto& [lang, suffix] : kLanguages) {
        AppLanguageSettings::setLanguage(lang);
        OrderHistoryPage history({.actions = {.permissions = PermissionService::instance(),
                                              .requireManagerPin = {},
                                              .orders = orders,
                                              .sale = sale},
                                  .clock = shop.stock().clock,
                                  .timers = timers,
                                  .navigation = {}});
        test::saveScreenPng(history, "order_screens", QStringLiteral("order_history") + QLatin1String(suffix));
        // At a window width of 1440 a search field stretched to the full width would fail this
        // limit.
        EXPECT_LE(history.findChild<QLineEdit*>("order_history_search")->width(), 960)
            << "the cards keep a readable width";
    }
    // The language is set for the whole program, so it goes back to English for the tests that run
    // after this one.
    AppLanguageSettings::setLanguage(AppLang::en);
}

// Plays one pull in stages on a page that stays shown, taking a picture with the finger still down
// and another while the refresh runs.
TEST_F(OrderScreens, BillHistoryPulledDownAndRefreshing) {
    // The sync gives no answer until `answer()` is called, which holds the page in its refreshing
    // state long enough to be drawn and checked.
    test::HeldSync sync;
    OrderHistoryPage history({.actions = {.permissions = PermissionService::instance(),
                                          .requireManagerPin = {},
                                          .orders = orders,
                                          .sale = sale},
                              .refresh = {.forcedSync = sync.run(), .reloadAppData = {}, .screenThere = {}},
                              .clock = shop.stock().clock,
                              .timers = timers,
                              .navigation = {}});
    history.resize(test::kDesktopSize);
    history.show();
    // Lets the pending show and layout events run, so that the list has its real size before the
    // mouse is pressed on it.
    QApplication::processEvents();
    QWidget* cards = history.findChild<QListView*>("order_history_list")->viewport();
    const QPoint from(400, 60);
    QTest::mousePress(cards, Qt::LeftButton, {}, from);
    // Past the slop, this is six tenths of the pull that triggers a refresh, so the picture shows
    // the pull partway. The multiplication has to come first: in whole numbers 6 / 10 alone would
    // be 0.
    QTest::mouseMove(cards, from + QPoint(0, AppRefresh::kDragSlop + AppRefresh::kTriggerPull * 6 / 10));
    test::saveShownScreenPng(history, "order_screens", "order_history_mid_pull");
    // The 200 is measured from the press point, not from the last move. The release happens at the
    // same spot, and the single sync run expected below shows that the pull was long enough.
    QTest::mouseMove(cards, from + QPoint(0, 200));
    QTest::mouseRelease(cards, Qt::LeftButton, {}, from + QPoint(0, 200));
    test::saveShownScreenPng(history, "order_screens", "order_history_refreshing");
    EXPECT_EQ(sync.runs, 1);
    // The viewport's parent is the list, and the list's parent should be the AppRefresh. The cast
    // gives null for any other widget, and the assertion then stops the test before the pointer is
    // used.
    auto* refresh = qobject_cast<AppRefresh*>(cards->parentWidget()->parentWidget());
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->refreshing());
    sync.answer();
    // The refresh may end only after further events have run, so the test waits for it instead of
    // checking once.
    EXPECT_TRUE(QTest::qWaitFor([refresh] { return !refresh->refreshing(); }));
}

TEST_F(OrderScreens, BillReturnAndExchangeAtTheDesktopSize) {
    // The product shares the id of the bill's first line but has a new name and a price of 30
    // against the billed 20, so the pictures can tell the bill's own details from the catalogue's.
    Product tea = test::StockTestShop::productOf("custom-1", 10);
    tea.name = "Masala Tea Large";
    tea.price = 30;
    shop.stock().store(tea);
    const Bill bill = shop.bill("b2");
    const std::vector<Product> catalogue{shop.stock().product("custom-1")};
    for (const auto& [lang, suffix] : kLanguages) {
        AppLanguageSettings::setLanguage(lang);
        // The init-capture makes a plain copy of `suffix`, because a structured binding could not
        // be captured directly before C++20. In the Hindi round `name("bill_return")` gives
        // "bill_return_hi".
        const auto name = [suffix = suffix](const char* screen) { return QLatin1String(screen) + QLatin1String(suffix); };
        BillReturnPage page({.bill = bill,
                             .store = shop.repository(),
                             .salePricing = [] { return SalePricing{}; },
                             .catalogue = [&]() -> const std::vector<Product>& { return catalogue; },
                             .catalogUnit = {},
                             .navigation = {}});
        QTest::keyClicks(page.findChild<QLineEdit*>("bill_return_qty_0"), "1");
        test::saveScreenPng(page, "order_screens", name("bill_return"));
        QTest::mouseClick(page.findChild<QPushButton*>("bill_return_mode_exchange"), Qt::LeftButton);
        QTest::keyClicks(page.findChild<QLineEdit*>("bill_return_search"), "tea");
        test::saveScreenPng(page, "order_screens", name("bill_exchange_search"));
        // The result button is named after the product id and is looked up only after "tea" has
        // been typed, since the search is what brings it up. The steps on this page therefore have
        // to keep their order.
        QTest::mouseClick(page.findChild<QPushButton*>("bill_return_result_custom-1"), Qt::LeftButton);
        test::saveScreenPng(page, "order_screens", name("bill_exchange"));
        EXPECT_LE(page.findChild<QLineEdit*>("bill_return_search")->width(), 720) << "the form keeps a readable width";
    }
    AppLanguageSettings::setLanguage(AppLang::en);
}

}  // namespace
}  // namespace morvane
