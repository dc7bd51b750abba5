// A save the stock check refuses leaves the checkout as the cashier had it: the refusal is told,
// every time it is met, Save and Back answer again and the cart stands; once the quantity is
// lowered to what is left, the bill saves once, with the number the refusals gave back. Driven
// through the whole program as a person drives it, against the stand-in server, on a grocery that
// counts its stock and sells none below zero.
#include "main.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/order/data/bill_model.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;
using test::shownChild;

const QString kRefusal =
    QStringLiteral("Only 1.0 left for Masala Chai. Lower the quantity or remove the item, then save again.");

class CheckoutRefusedSaveEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void SetUp() override {
        // The shop's server hands a number given back to the next save, as the back office does.
        server.on("POST", "/api/invoice_number", [this](const RecordedRequest& request) {
            const Json body = request.json();
            const std::string action = body.value("action", std::string());
            if (action == "release") givenBack.append(QString::fromStdString(body.value("bill_no", std::string())));
            if (action != "next") return ScriptedReply::json(200, {{"ok", true}});
            const QString number = givenBack.isEmpty() ? QStringLiteral("INV/26-27/%1").arg(++handedOut, 4, 10, QChar('0'))
                                                       : givenBack.takeLast();
            return ScriptedReply::json(200, {{"ok", true}, {"bill_no", number.toStdString()}});
        });
        startOnShop({chai}, {{"stock_tracking_choice_v1", stowbox::Value(true)},
                             {"stock_tracking_enabled_v1", stowbox::Value(true)}});
        signIn();
    }

    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // Another counter's sale of one chai reached the server; this counter's pull takes it in.
    void pullAnotherCountersSale() {
        server.on("GET", "/api/sync_pull",
                  ScriptedReply::json(200, {{"ok", true},
                                            {"stock_movements",
                                             {{{"id", "m-counter2"},
                                               {"product_id", "p-chai"},
                                               {"type", "sale"},
                                               {"quantity", 1},
                                               {"previous_stock", 2},
                                               {"new_stock", 1},
                                               {"updated_at_ms", 5}}}}}));
        ASSERT_TRUE(test::waitInEventLoop([] { return !SyncService::instance().running(); })) << "a sync still runs";
        auto pull = SyncService::instance().syncNow();
        ASSERT_TRUE(test::waitInEventLoop([&] { return pull.isReady() && storedStock("p-chai") == 1; }))
            << "the pull left the chai at " << storedStock("p-chai");
    }

    PrimaryButton* saveButton() { return shownChild<PrimaryButton>(window, QStringLiteral("checkoutSave")); }

    // Save, as the cashier clicks it, and what the screen says once the save has answered.
    void saveAndExpectRefusal() {
        PrimaryButton* save = saveButton();
        ASSERT_NE(save, nullptr) << "no checkout";
        AppToast::dismiss();
        QTest::mouseMove(&window, QPoint(5, 5));
        test::clickInEventLoop(save->button());
        const auto told = [] {
            const auto& shown = AppToast::data().value();
            return shown && shown->message == kRefusal;
        };
        EXPECT_TRUE(test::waitInEventLoop([&] { return told() && save->button()->isEnabled(); }, 10'000))
            << "the checkout says '" << save->label().toStdString() << "' and the toast '"
            << (AppToast::data().value() ? AppToast::data().value()->message.toStdString() : std::string("none"))
            << "' bloc error '" << sl().get<BillingBloc>().state().error.value_or("none").toStdString() << "'";
        EXPECT_FALSE(save->label().contains(QStringLiteral("Saving"))) << save->label().toStdString();
        EXPECT_EQ(StowboxDatabase::billBox().length(), 0) << "a refused save left a bill";
    }

    static double cartQty() {
        double qty = 0;
        for (const CartItem& line : sl().get<BillingBloc>().state().cartItems) qty += line.quantity;
        return qty;
    }

    const Product chai{.id = "p-chai", .name = "Masala Chai", .price = 20, .stock = 2, .shortCode = "201"};
    QStringList givenBack;
    int handedOut = 0;
};

TEST_F(CheckoutRefusedSaveEndToEnd, ARefusedSaveLeavesTheCheckoutUsableAndTheRetrySavesOneBill) {
    QPushButton* newBill = shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"));
    ASSERT_NE(newBill, nullptr) << "no home screen after sign-in";
    newBill->click();
    QWidget* tile = shownChild<QWidget>(window, QStringLiteral("terminal_product_p-chai"));
    ASSERT_NE(tile, nullptr) << "no counter";
    QTest::mouseClick(tile, Qt::LeftButton);
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_EQ(cartQty(), 2);
    QPushButton* charge = shownChild<QPushButton>(window, QStringLiteral("terminalCharge"));
    ASSERT_NE(charge, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([charge] { return charge->isEnabled(); }));
    charge->click();
    ASSERT_NE(saveButton(), nullptr) << "no checkout";

    ASSERT_NO_FATAL_FAILURE(pullAnotherCountersSale());
    // The same refusal twice: the second reads as the first did, and is told all the same.
    ASSERT_NO_FATAL_FAILURE(saveAndExpectRefusal());
    ASSERT_NO_FATAL_FAILURE(saveAndExpectRefusal());
    EXPECT_EQ(cartQty(), 2) << "the refusal changed the cart";
    EXPECT_EQ(storedStock("p-chai"), 1);

    // Back to the counter, one chai less, and Charge and Save again.
    QWidget* back = shownChild<QWidget>(window, QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    test::clickInEventLoop(back);
    QToolButton* minus = shownChild<QToolButton>(window, QStringLiteral("terminalCartRowMinus"), 5'000);
    ASSERT_NE(minus, nullptr) << "Back left the checkout standing";
    test::clickInEventLoop(minus);
    ASSERT_EQ(cartQty(), 1);
    charge = shownChild<QPushButton>(window, QStringLiteral("terminalCharge"));
    ASSERT_NE(charge, nullptr);
    charge->click();
    PrimaryButton* save = saveButton();
    ASSERT_NE(save, nullptr) << "no checkout";
    QTest::mouseMove(&window, QPoint(5, 5));
    test::clickInEventLoop(save->button());
    ASSERT_TRUE(test::waitInEventLoop([] { return StowboxDatabase::billBox().length() >= 1; })) << "no bill saved";
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("billPreviewBack")), nullptr) << "no bill preview after the save";
    ASSERT_EQ(StowboxDatabase::billBox().length(), 1);
    const Bill bill = StowboxDatabase::billBox().values().front()->toEntity();
    EXPECT_EQ(bill.billNo, QStringLiteral("INV/26-27/0001")) << "the refusals' number was not used again";
    ASSERT_EQ(bill.items.size(), 1);
    EXPECT_EQ(bill.items.front().quantity, 1);
    EXPECT_DOUBLE_EQ(bill.total, 20);
    EXPECT_EQ(storedStock("p-chai"), 0);
    EXPECT_EQ(handedOut, 1) << "the saves took more than one number";
}

}  // namespace
}  // namespace morvane
