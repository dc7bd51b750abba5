// The demo server's order side, used the way a guest's browser and the program use it: the
// counters push their products, a guest orders from the page whose link the pull hands out, and
// the counter reads, changes and closes what the guests ordered, across restarts of the server.
#include "tests/support/demo_back_office/demo_qr_orders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/business/public_menu_link.h"
#include "core/data/stowbox_database.h"
#include "features/restaurant/data/qr_order_api.h"
#include "tests/support/demo_back_office/demo_sync.h"
#include "tests/support/demo_back_office/guest_orders_expected.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

using test::finish;
using Json = nlohmann::ordered_json;

// Drives the order side over HTTP through the program's own clients, from a pushed menu to guests'
// orders and the counter's changes. The form's defaults make a valid order of two teas at table 5,
// so a test states only the field it varies. The fixture starts four services on one server, logs
// in and pushes three products; the page path then comes from a pull, as it would for a real
// counter. Restarting replaces the services but keeps the folder and token, so later checks read
// what was saved.
struct GuestForm {
    QString table = QStringLiteral("5");
    QString name = QStringLiteral("Asha");
    QString mobile = QStringLiteral("+91 98765 43210");
    QList<std::pair<QString, QString>> dishes{{QStringLiteral("qty:tea"), QStringLiteral("2")}};
};

class DemoQrOrdersTest : public ::testing::Test {
protected:
    // The order matters: the services must be running before the login, and the products must be
    // stored before the push that hands them to the server. The three products cover a plain dish,
    // a name with markup and a price with a fraction, and a dish that is switched off.
    DemoQrOrdersTest() {
        restart();
        const LoginResult session =
            finish(AuthApi(HttpClient()).login(m_accounts->credentials().username, m_accounts->credentials().password));
        AuthSession::instance().save(session.token, session.user);
        m_token = session.token;
        shop.storeProduct({.id = "tea", .name = "Masala Chai", .price = 20}, 100);
        shop.storeProduct({.id = "dosa", .name = "Dosa <Special>", .price = 90.5}, 100);
        shop.storeProduct({.id = "old", .name = "Old Thali", .price = 150, .isActive = false}, 100);
        EXPECT_TRUE(finish(shop.exchange.push(m_token, true)).ok);
    }

    // A new server process over the same files.
    void restart() {
        // Taken down in reverse order of building, because the order side asks the sync for
        // products and both refer to the accounts. The members are declared in building order, so
        // the fixture's own destruction follows the same sequence.
        m_orders.reset();
        m_sync.reset();
        m_numbers.reset();
        m_accounts.reset();
        const auto quiet = [](const QString&) {};
        const QString stateFile = m_folder.filePath(QStringLiteral("state.json"));
        m_accounts = std::make_unique<demo::DemoShop>(stateFile, quiet);
        m_numbers = std::make_unique<demo::DemoInvoiceNumbers>(stateFile, *m_accounts, [] { return QDate(2026, 12, 17); });
        m_sync = std::make_unique<demo::DemoSync>(m_folder.filePath(QStringLiteral("sync.json")), *m_accounts,
                                                  *m_numbers, quiet);
        // The menu is looked up through `m_sync` on each request, so a page shows the products the
        // sync holds at that moment.
        m_orders = std::make_unique<demo::DemoQrOrders>(
            stateFile, *m_accounts, [this](int account) { return m_sync->products(account); }, quiet);
        m_sync->sendPublicMenu(*m_orders);
        m_accounts->serveOn(shop.server);
        m_numbers->serveOn(shop.server);
        m_sync->serveOn(shop.server);
        m_orders->serveOn(shop.server);
    }

    // The path of the shop's guest page, from the link its pull carried.
    QString menuPath() {
        // The pull has to come first, since it stores the link that is then read from the
        // settings. Only the path is returned, because the client calls here take paths rather
        // than full addresses.
        EXPECT_TRUE(finish(shop.exchange.pull(m_token, {.sinceMsOverride = 0})).ok);
        const PublicMenuLink link(StowboxDatabase::settingsBox());
        EXPECT_TRUE(link.hasLink()) << link.url().toStdString();
        return QUrl(link.url()).path();
    }
    HttpResponse guestPage(const QString& path) {
        return finish(HttpClient().send({.path = path, .timeout = std::chrono::seconds(5)}));
    }
    HttpResponse order(const QString& path, const GuestForm& form) {
        MultipartBody body{.texts = {{"table", form.table}, {"name", form.name}, {"mobile", form.mobile}}, .files = {}};
        // Dishes are sent as ordinary form fields next to the guest's details, just as the page's
        // quantity inputs would be.
        for (const auto& [name, value] : form.dishes) body.texts.append({name, value});
        return finish(
            HttpClient().send({.method = "POST", .path = path, .timeout = std::chrono::seconds(5), .body = body}));
    }
    QList<QrOrder> listed() { return finish(m_api.list()); }

    test::SyncTestShop shop;
    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> m_accounts;
    std::unique_ptr<demo::DemoInvoiceNumbers> m_numbers;
    std::unique_ptr<demo::DemoSync> m_sync;
    std::unique_ptr<demo::DemoQrOrders> m_orders;
    QString m_token;
    // Reads the token at each call, so replacing `m_token` in a test takes effect without building
    // a new client.
    QrOrderApi m_api{{.token = [this] { return std::optional<QString>(m_token); }}};
};

TEST_F(DemoQrOrdersTest, GuestsAtOneTableFormAVisitThatTheCounterBillsAcrossRestarts) {
    const QString path = menuPath();
    EXPECT_TRUE(path.startsWith(QLatin1String("/menu/shop-")));
    const QString page = QString::fromUtf8(guestPage(path).body);
    EXPECT_TRUE(page.contains(QLatin1String("Masala Chai")));
    EXPECT_TRUE(page.contains(QLatin1String("Dosa &lt;Special&gt;")));  // a product's name is never markup
    EXPECT_FALSE(page.contains(QLatin1String("Old Thali")));

    // Three orders go to table 5, the third from another guest, and one goes to table 7. That
    // gives two visits: V-1 with three orders and V-2 with one.
    ASSERT_EQ(order(path, {}).status, 200);
    ASSERT_EQ(order(path, {.dishes = {{"qty:dosa", "1"}}}).status, 200);
    ASSERT_EQ(order(path, {.name = "Ravi", .mobile = "09123456789"}).status, 200);
    ASSERT_EQ(order(path, {.table = "7", .name = "", .mobile = "9988776655"}).status, 200);

    QList<QrOrder> orders = listed();
    test::expectTheGuestsFourOrders(orders);
    if (HasFatalFailure()) return;
    // With four orders listed newest first, index 3 is the first one placed and index 0 is the
    // order from table 7.
    const QrOrder first = orders[3];  // newest first
    EXPECT_EQ(first.orderNo, "1");
    for (const QrOrder& atFive : {orders[1], orders[2], orders[3]}) EXPECT_EQ(atFive.sessionNo, "V-1");
    EXPECT_EQ(orders[0].sessionNo, "V-2");

    EXPECT_TRUE(finish(m_api.setStatus(first.id, "accepted")));
    EXPECT_TRUE(finish(m_api.setPaid(orders[0].id, true)));
    restart();
    orders = listed();
    EXPECT_EQ(orders[3].status, "accepted");
    EXPECT_TRUE(orders[0].paid);

    // Bills two of V-1's three orders and leaves out Ravi's at index 1, so the checks below can
    // tell billed orders from those that merely belong to the closed visit.
    EXPECT_TRUE(finish(m_api.closeSession("INV-7", {orders[3].id, orders[2].id}, first.sessionId)));
    EXPECT_TRUE(finish(m_api.resetSession(orders[0].sessionId)));
    restart();
    orders = listed();
    EXPECT_EQ(orders[3].status, "done");
    EXPECT_EQ(orders[2].status, "done");
    EXPECT_EQ(orders[1].status, "new");  // not on the bill
    EXPECT_EQ(orders[3].sessionStatus, "CLOSED");
    EXPECT_EQ(orders[0].sessionStatus, "CLOSED");
    EXPECT_EQ(orders[0].status, "new");  // clearing a visit bills nothing
    // Visits are read here in stored order, oldest first, unlike the listed orders: index 0 is
    // table 5 and index 1 is table 7.
    EXPECT_EQ(m_orders->visits()[0]["bill_no"], "INV-7");
    EXPECT_EQ(m_orders->visits()[1]["bill_no"], "");

    // Two visits are stored by now and closed ones still count, so the next number is 2 + 1.
    ASSERT_EQ(order(menuPath(), {}).status, 200);
    EXPECT_EQ(listed()[0].sessionNo, "V-3");  // the closed visit's table starts a new one
}

TEST_F(DemoQrOrdersTest, WhatARealOrderSideWouldRefuseChangesNothing) {
    const QString path = menuPath();
    struct Case {
        const char* what;
        QString path;
        GuestForm form;
        int status;
    };
    // Each case breaks one thing in an otherwise valid order, so the expected status can only come
    // from that. The switched-off dish is skipped rather than refused by name, which leaves no
    // dishes and so gives 400.
    const Case guests[] = {
        {"an unknown shop", "/menu/shop-99", {}, 404},
        {"no table", path, {.table = ""}, 400},
        {"no mobile", path, {.mobile = ""}, 400},
        {"a short mobile", path, {.mobile = "98765"}, 400},
        {"no dish", path, {.dishes = {{"qty:tea", "0"}}}, 400},
        {"too many of a dish", path, {.dishes = {{"qty:tea", "100"}}}, 400},
        {"only a dish off the menu", path, {.dishes = {{"qty:old", "1"}}}, 400},
    };
    for (const Case& guest : guests) EXPECT_EQ(order(guest.path, guest.form).status, guest.status) << guest.what;
    EXPECT_EQ(guestPage("/menu/shop-99").status, 404);
    // An empty list after all the refusals shows that none of them stored an order on the way.
    EXPECT_TRUE(listed().isEmpty());

    ASSERT_EQ(order(path, {}).status, 200);
    const QrOrder placed = listed().value(0);
    // An unknown status, an order id that does not exist and a visit id that does not exist must
    // each fail. Comparing the whole order afterwards also catches a change to a field these calls
    // were not meant to touch.
    EXPECT_FALSE(finish(m_api.setStatus(placed.id, "cooking")));
    EXPECT_FALSE(finish(m_api.setStatus(placed.id + 1, "done")));
    EXPECT_FALSE(finish(m_api.closeSession("INV-1", {placed.id}, placed.sessionId + 1)));
    EXPECT_EQ(listed().value(0), placed);

    m_token = QStringLiteral("not-a-session");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(shop.server.lastRequestTo("/api/menu_orders")->method, "GET");
}

}  // namespace
}  // namespace morvane
