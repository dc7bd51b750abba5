// The demo server's WhatsApp bill, called the way the program calls it: a signed-in counter's
// bill is taken and noted across a restart; a form a real back office would refuse is refused
// with a text the program shows.
#include "tests/support/demo_back_office/demo_whatsapp_bills.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_api.h"
#include "core/business/business_profile_settings.h"
#include "core/whatsapp/whatsapp_bill_exception.h"
#include "core/whatsapp/whatsapp_bill_sender.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using test::finish;
using Json = nlohmann::ordered_json;

// Runs the program's real bill sender against the demo server, with the sender's database, HTTP
// client and server coming from the base class. Server state lives in files under a temporary
// folder, so a test can restart the server and look at what was kept.
class DemoWhatsAppBillsTest : public test::AccountCallTest {
protected:
    DemoWhatsAppBillsTest() {
        test::needApplication();
        // The shop must exist and serve its routes before the login below can ask it for
        // credentials and a token.
        restart();
        token = finish(AuthApi(http).login(shop->credentials().username, shop->credentials().password)).token;
    }

    // A new server process over the same files.
    void restart() {
        // The bills hold a reference to the shop, so they are destroyed before it and created
        // after it. The HTTP server object stays, so the new pair has to register its handlers
        // again.
        bills.reset();
        shop.reset();
        shop = std::make_unique<demo::DemoShop>(stateFile(), [](const QString&) {});
        bills = std::make_unique<demo::DemoWhatsAppBills>(stateFile(), *shop, [](const QString&) {});
        shop->serveOn(server);
        bills->serveOn(server);
    }
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    // Three teas at 20 make the total of 60. The mobile has a space in it, while the server takes
    // exactly ten digits, so the sender has to strip it.
    static Bill bill() {
        Bill b;
        b.id = "b-1";
        b.billNo = "INV/25-26/0001";
        b.items.append(BillLineItem{.name = "Tea", .price = 20, .quantity = 3, .unit = "pcs"});
        b.subtotal = b.total = b.cashAmount = 60;
        b.customerName = "Asha";
        b.customerMobile = "98765 43210";
        return b;
    }
    // Gives the text the user would be shown, or an empty string when the bill was taken.
    QString failureOf(Bill b) {
        try {
            finish(sender.send(std::move(b), Shop{.name = "Ganesh Stores"}));
        } catch (const WhatsAppBillException& failure) {
            return failure.message();
        }
        return {};
    }

    // Declared before the shop and the bills, so the folder is removed after both are gone.
    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> shop;
    std::unique_ptr<demo::DemoWhatsAppBills> bills;
    QString token;
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{database.settings()};
    BusinessProfileSettings profile{database.settings(), restaurantMode, clock};
    WhatsAppBillSender sender{{.http = http,
                               .token = [this] { return std::optional<QString>(token); },
                               .profile = profile,
                               .clock = clock,
                               .imageFolder = m_folder.filePath(QStringLiteral("pictures"))}};
};

TEST_F(DemoWhatsAppBillsTest, ASignedInCountersBillIsTakenAndNotedAcrossARestart) {
    EXPECT_EQ(failureOf(bill()), "");
    restart();
    // The new object has read its list from the file, so these checks cover what was written and
    // not what was in memory.
    ASSERT_EQ(bills->sent().size(), 1u);
    const Json& noted = bills->sent()[0];
    EXPECT_EQ(noted["phone"], "9876543210");
    EXPECT_EQ(noted["customer_name"], "Asha");
    EXPECT_EQ(noted["shop_name"], "Ganesh Stores");
    EXPECT_EQ(noted["invoice_no"], "INV/25-26/0001");
    EXPECT_EQ(noted["amount"], "60.00");
    EXPECT_GT(noted["image_bytes"].get<int>(), 1000);
}

TEST_F(DemoWhatsAppBillsTest, ACallWithoutASessionOrWithoutAPictureIsRefused) {
    token = QStringLiteral("not-a-session");
    EXPECT_FALSE(failureOf(bill()).isEmpty());

    // A form without its picture, as an older program might send.
    HttpRequest bare{.method = "POST",
                     .path = QStringLiteral("/api/whatsapp_bill"),
                     .timeout = std::chrono::seconds(10),
                     .token = finish(AuthApi(http).login(shop->credentials().username, shop->credentials().password))
                                  .token,
                     .body = MultipartBody{.texts = {{"phone", "9876543210"}, {"invoice_no", "INV-1"}, {"amount", "5.00"}},
                                           .files = {}}};
    // Phone, invoice number and amount are all valid here, so the check that answers is the
    // picture's.
    const HttpResponse reply = finish(http.send(bare));
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.jsonObject().value_or(Json())["error"], "The bill picture is missing or not a JPEG.");
    // Neither the call without a session nor the form without a picture left a note.
    EXPECT_TRUE(bills->sent().empty());
}

}  // namespace
}  // namespace morvane
