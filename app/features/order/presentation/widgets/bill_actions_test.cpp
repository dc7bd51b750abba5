// Voiding and editing a saved bill: refused without the refund right before any PIN is asked,
// stopped by a refused PIN or a cancelled question, and only then sent on.
#include "features/order/presentation/widgets/bill_actions.h"

#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/auth/permission_service.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/confirm_action_page.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/widgets/sale_in_progress.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/order_test_shop.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using test::finish;

// Holds no cart logic: a test sets `lines` and `editing` to steer `edit()` into one branch, then
// reads `loaded` to see whether the bill got through. Loading leaves `lines` and `editing` as they
// were, so a test running several cases must set them for each.
class FakeSale final : public SaleInProgress {
public:
    int cartLineCount() const override { return lines; }
    std::optional<QString> editingBillId() const override { return editing; }
    void loadBillForEdit(const Bill& bill) override { loaded.append(bill.id); }

    int lines = 0;
    // Empty stands for a new sale. An empty optional differs from every id, so with lines in the
    // cart `edit()` counts the bill as replacing it.
    std::optional<QString> editing;
    QStringList loaded;
};

// Runs the real actions against a test shop, with the PIN, the question, the reloads and the
// navigation replaced by recorders. Declaration order matters: `orders` is built from `shop`, so
// `shop` must stay above it.
class BillActionsTest : public ::testing::Test {
protected:
    BillActionsTest() {
        // The timer source is shared by all toasts and points into this fixture, so the destructor
        // has to take it back before `toastTime` is destroyed.
        AppToast::setTimerSource(&toastTime);
        shop.sale(QStringLiteral("b1"), QStringLiteral("INV-1"), {{.productId = "custom-1", .name = "Tea", .price = 10, .quantity = 1}});
        // A copy taken before any void. It does not follow the stored bill, so tests that check
        // the outcome read `shop.bill()` again.
        bill = shop.bill(QStringLiteral("b1"));
        window.show();
    }
    ~BillActionsTest() override {
        // Dismissed while the fake timer is still installed, and so that the next test does not
        // start with this one's toast.
        AppToast::dismiss();
        AppToast::setTimerSource(nullptr);
    }

    // Builds new actions on each call, but the lambdas capture the fixture, so changing
    // `pinApproves` or `confirms` between calls takes effect. `untilVoidReadsStand` stays empty,
    // so `sendVoid()` adds its event without waiting. In `finish(actions().edit(...))` the
    // temporary lives until the full expression ends, which keeps the coroutine's `this` valid
    // while it runs.
    BillActions actions() {
        return BillActions({.permissions = PermissionService::instance(),
                            .requireManagerPin =
                                [this](QWidget*, QString action) -> QCoro::Task<bool> {
                                    // Recorded before the answer, so a refused PIN still counts as
                                    // asked.
                                    pinAsked.append(action);
                                    co_return pinApproves;
                                },
                            .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                                asked.push_back(request);
                                co_return confirms;
                            },
                            .orders = orders,
                            .reloadProducts = [this] { reloads.append(QStringLiteral("products")); },
                            .reloadStock = [this] { reloads.append(QStringLiteral("stock")); },
                            .sale = sale,
                            .go = [this](const QString& location) { wentTo.append(location); }});
    }
    std::optional<ToastData> toast() const { return AppToast::data().value(); }

    test::TempShopDatabase database;  // the signed-in role
    test::FakeTimerSource toastTime;
    test::OrderTestShop shop;
    OrderBloc orders{shop.repository(), shop.stock().clock};
    FakeSale sale;
    QWidget window;
    Bill bill;
    bool pinApproves = true;
    bool confirms = true;
    QStringList pinAsked;
    std::vector<ConfirmRequest> asked;
    QStringList reloads;
    QStringList wentTo;
};

TEST_F(BillActionsTest, ARoleWithoutTheRefundRightIsToldSoAndNeverAskedForThePin) {
    for (const char* role : {"cashier", "waiter", "kitchen"}) {
        SCOPED_TRACE(role);
        test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QString::fromLatin1(role)));
        EXPECT_FALSE(finish(actions().voidBill(&window, bill)));
        // Must be an ASSERT: the lines below dereference the optional.
        ASSERT_TRUE(toast());
        EXPECT_EQ(toast()->type, ToastType::error);
        EXPECT_EQ(toast()->title, "Access denied");
        EXPECT_EQ(toast()->message, PermissionService::instance().deniedMessage(AppPermission::refund));
        finish(actions().edit(&window, bill));
    }
    EXPECT_TRUE(pinAsked.isEmpty());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(sale.loaded.isEmpty());
    EXPECT_FALSE(shop.bill(QStringLiteral("b1")).isVoided);
}

// The rows share one stored bill and one `reloads` list, neither reset between rows. The row that
// really voids must come last, or the later ones would find the bill voided and the reloads
// already noted.
TEST_F(BillActionsTest, AVoidIsSentOnlyAfterThePinAndTheConfirmation) {
    const struct {
        const char* name;
        bool pin;
        bool confirm;
        bool sent;
    } cases[] = {{"the PIN refused", false, true, false},
                 {"the question cancelled", true, false, false},
                 {"both given", true, true, true}};
    for (const auto& [name, pin, confirm, sent] : cases) {
        SCOPED_TRACE(name);
        pinApproves = pin;
        confirms = confirm;
        EXPECT_EQ(finish(actions().voidBill(&window, bill)), sent);
        EXPECT_EQ(shop.bill(QStringLiteral("b1")).isVoided, sent);
        EXPECT_EQ(reloads, sent ? QStringList({"products", "stock"}) : QStringList());
    }
    EXPECT_EQ(pinAsked.last(), "void this bill");
    // Three rows run, but the first stops at the PIN, so only the second and third reach the
    // question; `asked[1]` is the one from the void that went through.
    ASSERT_EQ(asked.size(), 2u) << "no question after a refused PIN";
    EXPECT_EQ(asked[1].title, "Void bill");
    EXPECT_EQ(asked[1].message,
              "Void INV-1? The invoice stays in history as voided and stock is put back. It is not deleted.");
    EXPECT_EQ(asked[1].confirmLabel, "Void");
    EXPECT_TRUE(asked[1].destructive);
    EXPECT_EQ(orders.state().status, OrderStatus::loaded) << "the void reloaded the list";
}

TEST_F(BillActionsTest, AVoidedBillIsNotEditedAndNothingIsAsked) {
    bill.isVoided = true;
    // This role lacks the refund right too, so getting the warning rather than the access error
    // proves that the voided check comes first.
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("cashier")));
    finish(actions().edit(&window, bill));
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->type, ToastType::warning);
    EXPECT_EQ(toast()->message, "Voided bills cannot be edited.");
    EXPECT_TRUE(pinAsked.isEmpty());
}

// A question is due when the cart has lines and is not editing this bill. With 3 lines and "b1"
// the ids match, so none is asked; with 2 lines and "b9" they differ, so it is. The first two rows
// set `confirm` to false on purpose: a needless question would stop the edit and fail the row.
TEST_F(BillActionsTest, AnEditReplacesACartOfAnotherSaleOnlyWhenConfirmed) {
    const struct {
        const char* name;
        int lines;
        std::optional<QString> editing;
        bool confirm;
        bool asksFirst;
        bool edits;
    } cases[] = {
        {"an empty cart", 0, std::nullopt, false, false, true},
        {"the cart already edits this bill", 3, QStringLiteral("b1"), false, false, true},
        {"a new sale in the cart, kept", 2, std::nullopt, false, true, false},
        {"another bill in the cart, replaced", 2, QStringLiteral("b9"), true, true, true},
    };
    for (const auto& [name, lines, editing, confirm, asksFirst, edits] : cases) {
        SCOPED_TRACE(name);
        sale.lines = lines;
        sale.editing = editing;
        confirms = confirm;
        asked.clear();
        sale.loaded.clear();
        wentTo.clear();
        finish(actions().edit(&window, bill));
        EXPECT_EQ(asked.size(), asksFirst ? 1u : 0u);
        EXPECT_EQ(sale.loaded, edits ? QStringList{"b1"} : QStringList{});
        EXPECT_EQ(wentTo, edits ? QStringList{"/billing?edit=b1"} : QStringList{});
    }
    EXPECT_EQ(pinAsked.last(), "edit this bill");
    // `asked` is cleared for each row, so this reads the question of the last one, which therefore
    // has to be a row that asks.
    EXPECT_EQ(asked.at(0).title, "Replace cart");
    EXPECT_EQ(asked.at(0).message, "Current cart will be cleared to edit INV-1. Continue?");
    EXPECT_EQ(asked.at(0).confirmLabel, "Edit bill");
    EXPECT_FALSE(asked.at(0).destructive);
}

// Calls the real `askToConfirm` instead of the fixture's recorder. The task is started and left
// pending, so the test can find the page and click a button before reading the answer.
TEST_F(BillActionsTest, TheQuestionIsAPageOverTheWindowAndBackingOutAnswersNo) {
    for (const auto& [button, answer] : {std::pair{"cancelActionButton", false}, {"confirmDestructiveButton", true}}) {
        SCOPED_TRACE(button);
        test::StartedTask<bool> question(
            askToConfirm(&window, {.title = "Void bill", .message = "Void INV-1?", .confirmLabel = "Void", .destructive = true}));
        ConfirmActionPage* page = window.findChild<ConfirmActionPage*>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->geometry(), window.rect());
        QTest::mouseClick(page->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        EXPECT_EQ(question.result(), answer);
        // The page may outlast its answer, so events are processed until it is gone; otherwise the
        // next round's `findChild` could pick up the old page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<ConfirmActionPage*>() == nullptr; }));
    }
}

}  // namespace
}  // namespace morvane
