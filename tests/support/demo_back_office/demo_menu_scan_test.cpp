// The demo server's menu photo reader, called the way the program calls it: a signed-in photo is
// answered with the sample items the program then reads, the log outlives a restart, and what a
// real back office refuses is refused.
#include "tests/support/demo_back_office/demo_menu_scan.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_api.h"
#include "core/auth/auth_api_exception.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using test::finish;

// The length is 4 escaped bytes plus the 8 characters of " a photo", 12 in all. The space after
// \xe0 matters: without it the "a" would be read as another hex digit of the escape. The first
// three bytes are the ones isPhoto() looks for.
const QByteArray kJpeg("\xff\xd8\xff\xe0 a photo", 12);

// Runs the demo shop and the menu reader on one server and signs in once. The constructor calls
// restart() before the login, which needs the shop's credentials and its routes.
class DemoMenuScanTest : public test::AccountCallTest {
protected:
    DemoMenuScanTest() {
        test::needApplication();
        restart();
        token = finish(AuthApi(http).login(shop->credentials().username, shop->credentials().password)).token;
    }

    void restart() {
        // The menu reader keeps a reference to the shop, so it has to go first.
        scan.reset();
        shop.reset();
        shop = std::make_unique<demo::DemoShop>(stateFile(), [](const QString&) {});
        scan = std::make_unique<demo::DemoMenuScan>(stateFile(), *shop, [](const QString&) {});
        shop->serveOn(server);
        scan->serveOn(server);
    }
    // The "demo" folder does not exist at the start, so the first save has to make it.
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    // Arguments are taken by value and moved on, so the returned task does not depend on the
    // caller's variables.
    QCoro::Task<QList<MenuScanItem>> read(QString businessType, QByteArray photo, QString sessionToken) {
        return AuthApi(http).scanMenuCard("en", std::move(businessType), std::move(photo), "menu.jpg", "",
                                          std::move(sessionToken));
    }
    // An empty result means the call was accepted. Any other kind of exception passes through and
    // fails the test.
    QString refusalOf(QByteArray photo, QString sessionToken) {
        try {
            finish(read("grocery", std::move(photo), std::move(sessionToken)));
        } catch (const AuthApiException& refusal) {
            return refusal.error();
        }
        return {};
    }

    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> shop;
    std::unique_ptr<demo::DemoMenuScan> scan;
    QString token;
};

TEST_F(DemoMenuScanTest, APhotoIsAnsweredWithTheSampleOfTheShopsKindAndNotedAcrossARestart) {
    const QList<MenuScanItem> menu = finish(read("restaurant", kJpeg, token));
    ASSERT_EQ(menu.size(), 5);
    EXPECT_EQ(menu[0].name, QStringLiteral("Masala Dosa"));
    EXPECT_EQ(menu[0].price, 90);
    const QList<MenuScanItem> prices = finish(read("grocery", kJpeg, token));
    ASSERT_EQ(prices.size(), 5);
    EXPECT_EQ(prices[1].name, QStringLiteral("Aashirvaad Atta 5 kg"));

    restart();
    // Both entries were read back from the file by a new object, in the order of the calls: the
    // restaurant first, then the grocery.
    ASSERT_EQ(scan->scans().size(), 2u);
    EXPECT_EQ(scan->scans()[0]["business_type"], "restaurant");
    EXPECT_EQ(scan->scans()[1]["image_bytes"], kJpeg.size());
}

TEST_F(DemoMenuScanTest, WhatARealBackOfficeRefusesIsRefused) {
    EXPECT_EQ(refusalOf("plain text, no photo", token), QStringLiteral("That file is not a photo."));
    // Only some message is expected here, because its wording belongs to the shop's ended session
    // reply and not to the menu reader.
    EXPECT_FALSE(refusalOf(kJpeg, QStringLiteral("no-such-session")).isEmpty());
    // Neither refused call may leave an entry in the log.
    EXPECT_TRUE(scan->scans().empty());
}

}  // namespace
}  // namespace morvane
