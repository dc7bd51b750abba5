// The demo server's staff rings, rung the way the program rings them: a signed-in counter's ring
// is kept across a restart; a ring without a session, or one a real order side would refuse, is not.
#include "tests/support/demo_back_office/demo_qr_orders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_api.h"
#include "features/restaurant/data/qr_order_api.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using test::finish;
using Json = nlohmann::ordered_json;

// Signs one counter in at a server whose shop and order side keep their files in a temporary
// folder. Tests ring through the client or post() and read the kept rings straight from the server
// object, so nothing but the ring itself has to travel over HTTP.
class DemoStaffRingsTest : public test::AccountCallTest {
protected:
    DemoStaffRingsTest() {
        test::needApplication();
        restart();
        token = finish(AuthApi(http).login(shop->credentials().username, shop->credentials().password)).token;
    }

    // A new server process over the same files.
    void restart() {
        // The order side was built with a reference to the shop, so it has to go first.
        orderSide.reset();
        shop.reset();
        shop = std::make_unique<demo::DemoShop>(stateFile(), [](const QString&) {});
        orderSide = std::make_unique<demo::DemoQrOrders>(
            stateFile(), *shop, [](int) { return Json::array(); }, [](const QString&) {});
        shop->serveOn(server);
        orderSide->serveOn(server);
    }
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    int post(const Json& body) {
        return finish(http.send(HttpRequest::postJson("/api/menu_orders", body, std::chrono::seconds(8), token))).status;
    }

    QTemporaryDir m_folder;
    // Declared before orderSide, which refers to it, so that it is destroyed after it.
    std::unique_ptr<demo::DemoShop> shop;
    std::unique_ptr<demo::DemoQrOrders> orderSide;
    const demo::DemoStaffRings& rings() const { return orderSide->staffRings(); }
    QString token;
    // The function reads the member when it is called, so a test changes the session by assigning
    // to token.
    QrOrderApi api{{.token = [this] { return std::optional<QString>(token); }, .http = http}};
};

TEST_F(DemoStaffRingsTest, ASignedInCountersRingsAreKeptAcrossARestart) {
    finish(api.ringStaff("kot_new", "T5", 1));
    finish(api.ringStaff("kot_ready", "", 2));
    restart();
    ASSERT_EQ(rings().rings().size(), 2u);
    EXPECT_EQ(rings().rings()[0]["kind"], "kot_new");
    EXPECT_EQ(rings().rings()[0]["table"], "T5");
    EXPECT_EQ(rings().rings()[0]["ticket"], 1);
    EXPECT_EQ(rings().rings()[1]["kind"], "kot_ready");
    // The account's id is not known here, so the two rings are only compared with each other.
    EXPECT_EQ(rings().rings()[1]["account"], rings().rings()[0]["account"]);
}

TEST_F(DemoStaffRingsTest, ARingWithoutASessionOrOfAnUnknownShapeIsRefused) {
    const QString signedIn = token;
    token = QStringLiteral("not-a-session");
    finish(api.ringStaff("kot_new", "T5", 1));
    // The client's outcome is not looked at above, so the same ring is posted directly to see the
    // status.
    EXPECT_EQ(post({{"kind", "kot_new"}, {"table", "T5"}, {"ticket", 1}}), 401);
    token = signedIn;
    // The first four each spoil one point of a good ring: the kind, the table's type, the ticket's
    // type and its lower bound of 1. The last is no object at all.
    const Json refused[] = {
        {{"kind", "kot_cooked"}, {"table", "T5"}, {"ticket", 1}},
        {{"kind", "kot_new"}, {"table", 5}, {"ticket", 1}},
        {{"kind", "kot_new"}, {"table", "T5"}, {"ticket", "1"}},
        {{"kind", "kot_new"}, {"table", "T5"}, {"ticket", 0}},
        Json::array(),
    };
    for (const Json& body : refused) EXPECT_EQ(post(body), 400) << body.dump();
    // Covers the ring without a session as well as the five bad shapes.
    EXPECT_TRUE(rings().rings().empty());
}

}  // namespace
}  // namespace morvane
