// A guest's order from the shop's menu page on the demo back office, through the program's own
// parts: the watcher polls it, the seating puts it at table 5, the QR orders page bills the visit
// through the real sale engine, and the server then shows the order done and the visit closed
// under the bill's number.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "core/auth/auth_api.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/qr_orders/presentation/pages/qr_orders_page.h"
#include "features/qr_orders/presentation/program_qr_order_billing.h"
#include "features/restaurant/domain/qr_table_seating.h"
#include "tests/support/demo_back_office/demo_qr_orders.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/fake_app_lifecycle.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/quiet_qr_order_watcher.h"
#include "tests/support/sale_test_shop.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using test::finish;
using Json = nlohmann::ordered_json;

TEST(QrOrdersEndToEndTest, AGuestsOrderIsSeatedBilledFromThePageAndClosedOnTheServer) {
    test::needApplication();
    test::TempShopDatabase signIn;  // the device a sign-in names
    test::SaleTestShop sale;
    QTemporaryDir folder;
    test::FakeBackOffice server;
    server.becomeBackOffice();
    const QString stateFile = folder.filePath("demo/state.json");
    demo::DemoShop accounts(stateFile, [](const QString&) {});
    demo::DemoQrOrders orderSide(
        stateFile, accounts,
        [](int) { return Json::array({{{"id", "dosa"}, {"name", "Masala Dosa"}, {"price", 60}}}); },
        [](const QString&) {});
    accounts.serveOn(server);
    orderSide.serveOn(server);
    const LoginResult session =
        finish(AuthApi(HttpClient()).login(accounts.credentials().username, accounts.credentials().password));
    const QString token = session.token;

    const int account = static_cast<int>(session.user.id);
    // The guest at table 5 orders from the page the pull's link names.
    const QString page = QUrl(QString::fromStdString(orderSide.publicMenu(account)["menu_url"].get<std::string>())).path();
    MultipartBody form{.texts = {{"table", "T5"}, {"name", "Asha"}, {"mobile", "9876543210"}, {"qty:dosa", "2"}}, .files = {}};
    ASSERT_EQ(finish(HttpClient().send({.method = "POST", .path = page, .timeout = std::chrono::seconds(5), .body = form}))
                  .status,
              200);

    test::FakeTimerSource timers;
    test::FakeAppLifecycle lifecycle;
    QrOrderWatcher watcher{test::quietQrOrderWatcher(QrOrderApi({.token = [token] { return std::optional<QString>(token); }}),
                                                     lifecycle, timers, sale.stock().boxes().settings)};
    BillingBlocCart cart(sale.bloc());
    QrOrderBilling billing{qrOrderBillingOver(cart, watcher, [] { return QList<Product>{}; })};
    QStringList pushed;
    QrOrdersPage qrPage({.watcher = watcher,
                         .billing = billing,
                         .tableOpenAtCounter = [] { return std::optional<QString>(); },
                         .products = [] { return QList<Product>{}; },
                         .navigation = {.push = [&pushed](const QString& to, std::any,
                                                          std::function<void()>) { pushed.append(to); }},
                         .timers = timers});
    qrPage.show();
    finish(watcher.poll());
    ASSERT_EQ(watcher.orders().size(), 1);
    const QrOrder placed = watcher.orders()[0];

    // The floor seats it at table 5.
    QrOrderSeating seating([&watcher] { return watcher.orders(); });
    int ids = 0;
    const std::optional<FloorPlan> floor =
        seating.plan([&ids] { return QStringLiteral("s-%1").arg(++ids); }, QDateTime::currentDateTime(), {}, std::nullopt,
                     {DiningTable{.id = "tbl_4", .label = "T4"}, DiningTable{.id = "tbl_5", .label = "T5"}});
    ASSERT_TRUE(floor);
    ASSERT_EQ(floor->sessions.size(), 1);
    EXPECT_EQ(floor->sessions[0].tableId, "tbl_5");

    // The counter bills the visit from the page and completes the bill.
    QCoreApplication::processEvents();
    auto* bill = qrPage.findChild<QPushButton*>(QStringLiteral("qr_visit_bill_%1").arg(placed.sessionId));
    ASSERT_TRUE(bill);
    bill->click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        timers.advance(100);
        return !pushed.isEmpty();
    }));
    EXPECT_EQ(pushed, QStringList{"/billing"});
    ASSERT_EQ(sale.state().cartItems.size(), 1);
    sale.complete({.notes = sale.state().orderNote});  // the checkout's note starts as the order note
    ASSERT_EQ(sale.bills().size(), 1);
    const QString billNo = sale.bills()[0].billNo;
    ASSERT_FALSE(billNo.isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return orderSide.orders()[0]["status"] == "done"; }));
    EXPECT_EQ(orderSide.visits()[0]["status"], "CLOSED");
    EXPECT_EQ(orderSide.visits()[0]["bill_no"], billNo.toStdString());
    watcher.stop();
}

}  // namespace
}  // namespace morvane
